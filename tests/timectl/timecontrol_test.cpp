// The time share of a search from the settings, the stop poll and ponderhit.
#include "timectl/timecontrol.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>
#include <utility>

#include "board/position.h"
#include "flags.h"
#include "frontend/game.h"
#include "timectl/timer.h"

namespace {
// Times are doubles in microseconds, so a tolerance of 1.0 in the checks below is one microsecond.
constexpr double SECOND = 1000000.0;

struct Settings {
  int32_t movesPerSession;
  double baseTime;
  double incrementTime;
  double timeLeft;
  bool timeReceived;
  double timeSpent;
  // Counted in half-moves: 64 means 32 moves by each side, which leaves 8 of a 40-move session.
  int gamePly;
  bool uci;
  // Seeds timeExact before planning, so that a case can show computeTimeToThink ending exact mode
  // and not merely finding it off.
  bool exactBefore;
};

// the owner's own test sets the fields that no command sets alone
TimeSettings& settings = detail::timeSettings;

// Defaults go in first because the assignments after them would otherwise be overwritten. Analysis
// and pondering are switched off last, so each plan starts from a plain search whatever ran
// before.
void apply(const Settings& s) {
  setTimeDefaults();
  settings.movesPerSession = s.movesPerSession;
  settings.baseTime = s.baseTime;
  settings.incrementTime = s.incrementTime;
  settings.timeLeft = s.timeLeft;
  settings.timeReceived = s.timeReceived;
  settings.timeSpent = s.timeSpent;
  gamePly = s.gamePly;
  setProtocolModes(s.uci, xboardMode);
  settings.timeExact = s.exactBefore;
  leaveAnalyzeMode();
  endPondering();
}

// The tests work on global settings, mode flags and the stop flag. TearDown runs after each test,
// also after failed expectations, and puts these back so that the order of the tests does not
// matter.
class TimeControl : public ::testing::Test {
 protected:
  void TearDown() override {
    setProtocolModes(false, xboardMode);
    leaveExactMode();
    endPondering();
    leaveAnalyzeMode();
    clearSearchStop();
    gamePly = 0;
    setTimeDefaults();
    clearTimeSpent();
  }
};
}  // namespace

TEST_F(TimeControl, SharesFromTheSettings) {
  // The first two members go in; the other four are what computeTimeToThink must leave behind.
  struct Case {
    const char* what;
    Settings settings;
    double share;
    bool exact;
    int32_t movesToGo;
    double timeLeftAfter;
  };
  const double FIVE_MINUTES = 300 * SECOND;
  // An ordinary share is half of the time left divided by the moves to go, with 32 moves assumed
  // when no session length is set: 300 s / 32 * 0.5 = 4.6875 s. Exact mode drops the half, so 80 s
  // over 8 moves gives 10 s. Without a received clock the increment is added first, as in 120 + 12
  // = 132 s and 132 / 32 * 0.5 = 2.0625 s; a received clock is taken as it is, so the UCI minute
  // stays at 60 s.
  const Case cases[] = {
      {"start-up: five minutes for the game",
       {0, FIVE_MINUTES, 0, FIVE_MINUTES, false, 0, 0, false, false},
       4.6875 * SECOND,
       false,
       32,
       FIVE_MINUTES},
      {"level 40 5 0, first move",
       {40, FIVE_MINUTES, 0, FIVE_MINUTES, false, 0, 0, false, false},
       3.75 * SECOND,
       false,
       40,
       FIVE_MINUTES},
      {"level 40 5 0 after 32 moves: the last eight are exact",
       {40, FIVE_MINUTES, 0, 80 * SECOND, true, 0, 64, false, false},
       10 * SECOND,
       true,
       8,
       80 * SECOND},
      {"level 40 5 0 at move 41: the next period's time is added and exact mode ends",
       {40, FIVE_MINUTES, 0, 20 * SECOND, false, 0, 80, false, true},
       320 * SECOND / 40 * 0.5,
       false,
       40,
       320 * SECOND},
      {"st 10", {1, 0, 10 * SECOND, 0, false, 0, 0, false, false}, 10 * SECOND, true, 1, 10 * SECOND},
      // a fixed time is that time: what the last search left or overran
      // does not carry over, nor does a clock the front end sends
      {"st 10 after a search that used 9.95 s",
       {1, 0, 10 * SECOND, 10 * SECOND, false, 9.95 * SECOND, 2, false, true},
       10 * SECOND,
       true,
       1,
       10.05 * SECOND},
      {"st 10 after a search that overran by 5 s",
       {1, 0, 10 * SECOND, 10 * SECOND, false, 15 * SECOND, 2, false, true},
       10 * SECOND,
       true,
       1,
       15 * SECOND},
      {"st 1 with a clock of 10 s",
       {1, 0, SECOND, 10 * SECOND, true, 0, 0, false, false},
       SECOND,
       true,
       1,
       10 * SECOND},
      {"level 0 5 0 with a clock of -300 s: nothing left",
       {0, FIVE_MINUTES, 0, -FIVE_MINUTES, true, 0, 0, false, false},
       0.0,
       true,
       32,
       0.0},
      {"level 0 2 12",
       {0, 120 * SECOND, 12 * SECOND, 120 * SECOND, false, 0, 0, false, false},
       2.0625 * SECOND,
       false,
       32,
       132 * SECOND},
      {"UCI: a minute on the clock and one second increment",
       {0, 60 * SECOND, SECOND, 60 * SECOND, true, 0, 0, true, false},
       0.9375 * SECOND,
       false,
       32,
       60 * SECOND},
      {"no clock, nothing left, two seconds spent: sudden-death panic",
       {0, FIVE_MINUTES, 0, 0, false, 2 * SECOND, 0, false, false},
       2 * SECOND / 32,
       true,
       32,
       2 * SECOND},
      {"UCI movestogo 2 with an increment larger than the clock",
       {2, 2 * SECOND, 5 * SECOND, 2 * SECOND, true, 0, 0, true, false},
       2 * SECOND - TIME_RESERVE,
       true,
       2,
       2 * SECOND},
      {"UCI movestogo 1 without increment",
       {1, 3 * SECOND, 0, 3 * SECOND, true, 0, 0, true, false},
       3 * SECOND - TIME_RESERVE,
       true,
       1,
       3 * SECOND},
      {"a clock below the reserve plans nothing",
       {1, SECOND, 0, 0.01 * SECOND, true, 0, 0, true, false},
       0.0,
       true,
       1,
       0.01 * SECOND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    apply(c.settings);
    computeTimeToThink();
    EXPECT_NEAR(timeSettings.timeToThink, c.share, 1.0);
    EXPECT_EQ(timeSettings.timeExact.load(), c.exact);
    EXPECT_EQ(timeSettings.movesToGo, c.movesToGo);
    EXPECT_NEAR(timeSettings.timeLeft, c.timeLeftAfter, 1.0);
    // Planning uses up a received clock: the flag is false afterwards even in the cases that set
    // it.
    EXPECT_FALSE(timeSettings.timeReceived);
  }
}

// Infinity survives the division and halving. The check needs EXPECT_EQ, because EXPECT_NEAR would
// subtract infinity from infinity and compare a NaN.
TEST_F(TimeControl, UnlimitedTimeStaysUnlimited) {
  const double inf = std::numeric_limits<double>::infinity();
  apply({0, inf, 0, inf, false, 0, 0, true, false});
  computeTimeToThink();
  EXPECT_EQ(timeSettings.timeToThink, inf);
}

TEST_F(TimeControl, NodeLimitStopsAtTheLastPollBeforeTheBudget) {
  struct Case {
    int32_t limit;
    uint64_t nodesAtPoll;
    bool stops;
  };
  // The numbers assume polls 512 nodes apart. From 99327 the next poll comes at 99839, still under
  // 100000, so the search goes on; from 99839 it would come at 100351, so it must stop now. A
  // limit of 100 is already passed at the first poll, and 0 means no limit.
  const Case cases[] = {
      {100000, 99327, false}, {100000, 99839, true}, {100, 511, true}, {0, 1u << 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    // Infinite time leaves the node limit as the only thing that can stop the search.
    apply({0, std::numeric_limits<double>::infinity(), 0, std::numeric_limits<double>::infinity(), false, 0,
           0, false, false});
    computeTimeToThink();
    startSearchClock();
    settings.nodeLimit = c.limit;
    const uint64_t nodes = c.nodesAtPoll;
    // The stop flag outlives a case: without this, the stop from limit 100 would still be set when
    // the unlimited case expects none.
    clearSearchStop();
    checkLimits(nodes, nodes);
    EXPECT_EQ(stopSearch.load(), c.stops);
  }
}

TEST_F(TimeControl, ExactModeStopsAtTheShareLessTheMargin) {
  // A session of one move with a 0.1 s increment plans a fixed 0.1 s in exact mode.
  apply({1, 0, 0.1 * SECOND, 0, false, 0, 0, false, false});
  computeTimeToThink();
  startSearchClock();
  const uint64_t nodes = 511;
  clearSearchStop();
  checkLimits(nodes, nodes);
  EXPECT_FALSE(stopSearch);
  // 60 ms is short of the 100 ms share, so the stop that follows shows the margin being taken off.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  checkLimits(nodes, nodes);
  EXPECT_TRUE(stopSearch);
  // apply set timeSpent to 0, so this value shows that the elapsed time was recorded during the
  // search.
  EXPECT_GE(timeSettings.timeSpent, 0.05 * SECOND);

  // analysis and pondering have no time limit, the node limit still holds
  using Switch = void (*)();
  // The clock is still past its limit here, so only the entered mode can keep the first poll of
  // each round from stopping.
  for (const auto& [enter, leave] : {std::pair<Switch, Switch>{enterAnalyzeMode, leaveAnalyzeMode},
                                     std::pair<Switch, Switch>{beginPondering, endPondering}}) {
    clearSearchStop();
    enter();
    checkLimits(nodes, nodes);
    EXPECT_FALSE(stopSearch);
    // The poll at 511 stops because the next one, at 1023, would pass 600.
    settings.nodeLimit = 600;
    checkLimits(nodes, nodes);
    EXPECT_TRUE(stopSearch);
    // Left at 600, the limit would stop the first poll of the pondering round.
    settings.nodeLimit = 0;
    leave();
  }
}

TEST_F(TimeControl, PonderhitInTimeEndsPondering) {
  apply({0, 300 * SECOND, 0, 300 * SECOND, true, 0, 0, true, false});
  // Arming comes before planning, so ponderHit finds a share that belongs to this search: about
  // 4.7 s, far from used up.
  armPonderClock();
  computeTimeToThink();
  beginPondering();
  ponderHit();
  EXPECT_FALSE(pondering);
  EXPECT_FALSE(timeSettings.timeExact);
}

TEST_F(TimeControl, LatePonderhitEndsTheSearchAtTheNextPoll) {
  apply({0, 0.32 * SECOND, 0, 0.032 * SECOND, true, 0, 0, true, false});
  armPonderClock();
  computeTimeToThink();  // share 0.5 ms
  startSearchClock();
  beginPondering();
  // 10 ms is twenty times the share, so the ponderhit arrives after the planned time has gone.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ponderHit();
  EXPECT_FALSE(pondering);
  // ponderHit does not stop the search itself; it turns on exact mode, and the next checkLimits
  // then sees the share overrun and sets the stop flag.
  EXPECT_TRUE(timeSettings.timeExact);
  clearSearchStop();
  const uint64_t nodes = 511;
  checkLimits(nodes, nodes);
  EXPECT_TRUE(stopSearch);
}

// Here arming follows planning, the reverse of the late case. The old 0.5 ms share has long run
// out, but it belongs to the previous plan and must not make this ponderhit count as late.
TEST_F(TimeControl, PonderhitBeforeTheSearchHasPlannedCountsAsInTime) {
  apply({0, 0.32 * SECOND, 0, 0.032 * SECOND, true, 0, 0, true, false});
  computeTimeToThink();
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  armPonderClock();  // a new search is launched and has not planned yet
  // Starts from false, so the last check can only fail if ponderHit turns exact mode on.
  leaveExactMode();
  beginPondering();
  ponderHit();
  EXPECT_FALSE(pondering);
  EXPECT_FALSE(timeSettings.timeExact);
}
