// The time share of a search from the settings, the stop poll and ponderhit.
#include "timectl/timecontrol.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>
#include <utility>

#include "flags.h"
#include "timectl/timer.h"

namespace {
// Tests the time manager through the commands a front end would send, with no board and no real
// search. Commands fill the global timeSettings, computeTimeToThink turns them into a share for
// the move at a given game ply, and checkLimits compares the elapsed time and nodes with that plan
// and raises stopSearch. Since this state is global, tests begin with startAfresh and the fixture
// restores the defaults afterwards. Clock values are doubles in microseconds, and searches are
// imitated by sleeping while the search clock runs.
constexpr double SECOND = 1000000.0;
constexpr double FIVE_MINUTES = 300 * SECOND;
constexpr double UNLIMITED = std::numeric_limits<double>::infinity();

// the state every case starts from: the default clock, nothing spent, a
// loose plan, and the protocol the commands came in
void startAfresh(bool uci) {
  setTimeDefaults();
  resetTimeUsage();
  setProtocolModes(uci, xboardMode);
  leaveAnalyzeMode();
  endPondering();
}

// a search that took at least this long; what it spent
double searchFor(std::chrono::milliseconds atLeast) {
  // A sleep may last longer than asked, so callers build their expectations from the measured
  // value returned here and not from atLeast.
  startSearchClock();
  std::this_thread::sleep_for(atLeast);
  const double spent = noteTimeSpent();
  stopSearchClock();
  return spent;
}

class TimeControl : public ::testing::Test {
 protected:
  // These settings are globals that outlive the test, so a mode, stop flag or clock left behind
  // would change the plans of tests that run later.
  void TearDown() override {
    setProtocolModes(false, xboardMode);
    leaveExactMode();
    endPondering();
    leaveAnalyzeMode();
    clearSearchStop();
    setTimeDefaults();
    clearTimeSpent();
  }
};
}  // namespace

// the commands a front end sent, then the plan of the search at gamePly
TEST_F(TimeControl, SharesFromTheSettings) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below capture nothing and act on the global
    // settings alone.
    void (*commands)();
    int gamePly;
    bool uci;
    double share;
    bool exact;
    int32_t movesToGo;
    double timeLeftAfter;
  };
  // A loose share is half an even split of the time left: 300 s / 32 * 0.5 = 4.6875 s without a
  // move count, 300 s / 40 * 0.5 = 3.75 s with 40 moves to go. An exact share is not halved. In
  // "level 0 2 12" the increment joins the clock first: 132 s / 32 * 0.5 = 2.0625 s.
  const Case cases[] = {
      {"start-up: five minutes for the game", [] {}, 0, false, 4.6875 * SECOND, false, 32, FIVE_MINUTES},
      {"level 40 5 0, first move", [] { setLevel(40, FIVE_MINUTES, 0); }, 0, false, 3.75 * SECOND, false, 40,
       FIVE_MINUTES},
      {"level 40 5 0 after 32 moves: the last eight are exact",
       [] {
         // Ply 64 means 32 moves by each side, which leaves 8 of the 40: 80 s / 8 = 10 s, planned
         // exact.
         setLevel(40, FIVE_MINUTES, 0);
         setClockTime(80 * SECOND);
       },
       64, false, 10 * SECOND, true, 8, 80 * SECOND},
      {"level 40 5 0 at move 41: the next period's time is added and exact mode ends",
       [] {
         setLevel(40, FIVE_MINUTES, 0);
         setClockTime(20 * SECOND);
         // Ply 78 is this side's 40th move, the last of the period. Planning it first puts exact
         // mode on, so the plan at ply 80 has to switch it off again while adding 300 s to the 20
         // s left.
         computeTimeToThink(78);  // move 40 with 20 s left
         EXPECT_TRUE(timeSettings.timeExact) << "the last move of the period is planned exact";
       },
       80, false, 320 * SECOND / 40 * 0.5, false, 40, 320 * SECOND},
      {"st 10", [] { setFixedMoveTime(10 * SECOND); }, 0, false, 10 * SECOND, true, 1, 10 * SECOND},
      {"st 1 with a clock of 10 s",
       [] {
         // The clock is set after the fixed time and changes only the time left; the share stays
         // at one second.
         setFixedMoveTime(SECOND);
         setClockTime(10 * SECOND);
       },
       0, false, SECOND, true, 1, 10 * SECOND},
      {"level 0 5 0 with a clock of -300 s: nothing left",
       [] {
         setLevel(0, FIVE_MINUTES, 0);
         setClockTime(-FIVE_MINUTES);
       },
       0, false, 0.0, true, 32, 0.0},
      {"level 0 2 12", [] { setLevel(0, 120 * SECOND, 12 * SECOND); }, 0, false, 2.0625 * SECOND, false, 32,
       132 * SECOND},
      {"UCI: a minute on the clock and one second increment",
       [] {
         // The time left stays at 60 s: under UCI the increment is not added to the clock, unlike
         // in "level 0 2 12" above.
         clearGoLimits();
         setGoClock(60 * SECOND);
         setIncrement(SECOND);
       },
       0, true, 0.9375 * SECOND, false, 32, 60 * SECOND},
      {"UCI movestogo 2 with an increment larger than the clock",
       [] {
         // An increment larger than the clock must not push the share past what the clock holds,
         // so it stops at the 2 s less TIME_RESERVE.
         clearGoLimits();
         setGoClock(2 * SECOND);
         setIncrement(5 * SECOND);
         setMovesPerSession(2);
       },
       0, true, 2 * SECOND - TIME_RESERVE, true, 2, 2 * SECOND},
      {"UCI movestogo 1 without increment",
       [] {
         clearGoLimits();
         setGoClock(3 * SECOND);
         setMovesPerSession(1);
       },
       0, true, 3 * SECOND - TIME_RESERVE, true, 1, 3 * SECOND},
      {"a clock below the reserve plans nothing",
       [] {
         // Taking the reserve from 0.01 s would go below zero; the share stops at 0.
         clearGoLimits();
         setGoClock(0.01 * SECOND);
         setMovesPerSession(1);
       },
       0, true, 0.0, true, 1, 0.01 * SECOND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startAfresh(c.uci);
    c.commands();
    computeTimeToThink(c.gamePly);
    EXPECT_NEAR(timeSettings.timeToThink, c.share, 1.0);
    EXPECT_EQ(timeSettings.timeExact.load(), c.exact);
    EXPECT_EQ(timeSettings.movesToGo, c.movesToGo);
    EXPECT_NEAR(timeSettings.timeLeft, c.timeLeftAfter, 1.0);
    EXPECT_FALSE(timeSettings.timeReceived);
  }
}

// What the search before used is charged to the clock, but a fixed time is
// that time: what that search left or overran does not carry over.
TEST_F(TimeControl, SharesAfterTheTimeTheSearchBeforeSpent) {
  using std::chrono::milliseconds;
  {
    SCOPED_TRACE("st 10 after a search that used some of it");
    startAfresh(false);
    setFixedMoveTime(10 * SECOND);
    computeTimeToThink(0);
    const double spent = searchFor(milliseconds(20));
    computeTimeToThink(2);
    EXPECT_NEAR(timeSettings.timeToThink, 10 * SECOND, 1.0);
    EXPECT_TRUE(timeSettings.timeExact);
    EXPECT_EQ(timeSettings.movesToGo, 1);
    // The first plan leaves 10 s, the search takes its part, and the next plan adds another 10 s.
    // With 0.02 s spent, 19.98 s are left, yet the share stays 10 s.
    EXPECT_NEAR(timeSettings.timeLeft, 20 * SECOND - spent, 1.0);
  }
  {
    SCOPED_TRACE("st 0.01 after a search that overran it");
    startAfresh(false);
    setFixedMoveTime(0.01 * SECOND);
    computeTimeToThink(0);
    const double spent = searchFor(milliseconds(15));
    // The case means something only if the search really overran its 10 ms.
    ASSERT_GT(spent, 0.01 * SECOND);
    computeTimeToThink(2);
    EXPECT_NEAR(timeSettings.timeToThink, 0.01 * SECOND, 1.0);
    EXPECT_TRUE(timeSettings.timeExact);
    EXPECT_EQ(timeSettings.movesToGo, 1);
    // the overrun comes back as time left, and the increment on top
    EXPECT_NEAR(timeSettings.timeLeft, spent, 1.0);
  }
  {
    SCOPED_TRACE("no clock, nothing left, time spent: sudden-death panic");
    startAfresh(false);
    setClockTime(0);
    computeTimeToThink(0);
    // A plan with nothing left can turn exact mode on by itself, so it is cleared here. The flag
    // checked below is then the second plan's own.
    leaveExactMode();
    const double spent = searchFor(milliseconds(100));
    computeTimeToThink(0);
    // the deficit is all there is, planned as a whole game's moves
    EXPECT_NEAR(timeSettings.timeToThink, spent / 32, 1.0);
    EXPECT_TRUE(timeSettings.timeExact);
    EXPECT_EQ(timeSettings.movesToGo, 32);
    EXPECT_NEAR(timeSettings.timeLeft, spent, 1.0);
  }
  EXPECT_FALSE(timeSettings.timeReceived);
}

TEST_F(TimeControl, UnlimitedTimeStaysUnlimited) {
  startAfresh(true);
  setDepthOnlySearch(NO_DEPTH_LIMIT);
  computeTimeToThink(0);
  // Compared for equality because infinity less infinity is not a number, which a check by
  // difference could not accept.
  EXPECT_EQ(timeSettings.timeToThink, UNLIMITED);
}

TEST_F(TimeControl, NodeLimitStopsAtTheLastPollBeforeTheBudget) {
  struct Case {
    int32_t limit;
    uint64_t nodesAtPoll;
    bool stops;
  };
  // The polls come 512 nodes apart. After 99327 the next is at 99839, still within 100000; after
  // 99839 it would be at 100351, so the search stops there. A limit of 100 is already passed at
  // the first poll, and 0 means no limit.
  const Case cases[] = {
      {100000, 99327, false}, {100000, 99839, true}, {100, 511, true}, {0, 1u << 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    startAfresh(false);
    setDepthOnlySearch(NO_DEPTH_LIMIT, c.limit);
    computeTimeToThink(0);
    startSearchClock();
    const uint64_t nodes = c.nodesAtPoll;
    // The flag stays up once raised, so a stop from the case before would hide a poll that raises
    // none.
    clearSearchStop();
    checkLimits(nodes, nodes);
    EXPECT_EQ(stopSearch.load(), c.stops);
  }
}

TEST_F(TimeControl, ExactModeStopsAtTheShareLessTheMargin) {
  startAfresh(false);
  setFixedMoveTime(0.1 * SECOND);
  computeTimeToThink(0);
  startSearchClock();
  const uint64_t nodes = 511;
  clearSearchStop();
  checkLimits(nodes, nodes);
  EXPECT_FALSE(stopSearch);
  // About 60 ms of a 100 ms share is enough to stop, since the margin is taken off the share.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  checkLimits(nodes, nodes);
  EXPECT_TRUE(stopSearch);
  EXPECT_GE(timeSettings.timeSpent, 0.05 * SECOND);

  // analysis and pondering have no time limit, the node limit still holds
  using Switch = void (*)();
  // The clock still runs from above with its time used up, so a poll outside these modes would
  // stop the search.
  for (const auto& [enter, leave] : {std::pair<Switch, Switch>{enterAnalyzeMode, leaveAnalyzeMode},
                                     std::pair<Switch, Switch>{beginPondering, endPondering}}) {
    clearSearchStop();
    enter();
    checkLimits(nodes, nodes);
    EXPECT_FALSE(stopSearch);
    // With 511 nodes counted, the next poll at 1023 would pass 600, so this one stops.
    setNodeLimit(600);
    checkLimits(nodes, nodes);
    EXPECT_TRUE(stopSearch);
    // Without this the second pair's first poll would stop on the node limit.
    setNodeLimit(0);
    leave();
  }
}

TEST_F(TimeControl, PonderhitInTimeEndsPondering) {
  startAfresh(true);
  clearGoLimits();
  // 300 s give a share of 4.6875 s, and the hit follows at once, well inside it.
  setGoClock(300 * SECOND);
  armPonderClock();
  computeTimeToThink(0);
  beginPondering();
  ponderHit();
  EXPECT_FALSE(pondering);
  EXPECT_FALSE(timeSettings.timeExact);
}

TEST_F(TimeControl, LatePonderhitEndsTheSearchAtTheNextPoll) {
  startAfresh(true);
  clearGoLimits();
  setGoClock(0.032 * SECOND);
  armPonderClock();
  computeTimeToThink(0);  // share 0.5 ms
  startSearchClock();
  beginPondering();
  // The wait is twenty times the share, so the move's time is gone before the hit arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ponderHit();
  EXPECT_FALSE(pondering);
  EXPECT_TRUE(timeSettings.timeExact);
  // Clearing the flag after the hit shows that the poll raises the stop, through the exact mode
  // the hit switched on.
  clearSearchStop();
  const uint64_t nodes = 511;
  checkLimits(nodes, nodes);
  EXPECT_TRUE(stopSearch);
}

TEST_F(TimeControl, PonderhitBeforeTheSearchHasPlannedCountsAsInTime) {
  startAfresh(true);
  clearGoLimits();
  setGoClock(0.032 * SECOND);
  computeTimeToThink(0);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The clock and the wait are those of the late hit above, but arming comes after the plan. The
  // old 0.5 ms share must therefore not be held against the new search.
  armPonderClock();  // a new search is launched and has not planned yet
  leaveExactMode();
  beginPondering();
  ponderHit();
  EXPECT_FALSE(pondering);
  EXPECT_FALSE(timeSettings.timeExact);
}
