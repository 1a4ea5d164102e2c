// The driver: reproducible searches, every limit ending in a legal move, odd
// root positions in every mode, the UCI rule that an infinite or ponder
// search holds its bestmove, results dropped on request, and resignation.
#include "search/rootsearch.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "searchtest.h"

namespace {

class RootSearch : public SearchTest {
 protected:
  std::vector<std::string> legalTexts() {
    std::vector<std::string> texts;
    worker.rootMoveCount = 0;
    worker.buildRootMoves(pos.sideToMoveInCheck());
    for (uint32_t i = 0; i < worker.rootMoveCount; ++i)
      texts.push_back(pos.moveText(worker.rootMoves[i], pos.wtm));
    return texts;
  }
  static bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // the move a search answered with: after "bestmove " or "move "
  static std::string answer(const std::vector<std::string>& lines) {
    if (!bestMoveIn(lines).empty()) return bestMoveIn(lines);
    const auto moves = linesStartingWith(lines, "move ");
    return moves.empty() ? "" : moves.back().substr(5);
  }
};

const char* const MIDDLE_GAME = "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8";

TEST_F(RootSearch, SameSearchTwiceGivesSameMoveAndNodes) {
  setUp(MIDDLE_GAME);
  setUntimedSearch(7);
  const std::string first = bestMoveIn(runCapturedSearch());
  const uint64_t firstNodes = worker.nodeCount();
  setUp(MIDDLE_GAME);
  setUntimedSearch(7);
  EXPECT_EQ(bestMoveIn(runCapturedSearch()), first);
  EXPECT_EQ(worker.nodeCount(), firstNodes);
}

TEST_F(RootSearch, EveryLimitEndsWithALegalMove) {
  struct Case {
    const char* name;
    int depth, nodeLimit;
    double secondsPerMove;  // 0: untimed
  } cases[] = {
      {"depth 2", 2, 0, 0},       {"depth 5", 5, 0, 0},          {"nodes 5000", 100, 5000, 0},
      {"nodes 100", 100, 100, 0}, {"0.2 s a move", 100, 0, 0.2},
  };
  for (const Case& c : cases) {
    setUp(MIDDLE_GAME);
    const auto legal = legalTexts();
    setUntimedSearch(c.depth, c.nodeLimit);
    if (c.secondsPerMove > 0) {
      setGoMoveTime(c.secondsPerMove * 1e6);
      setClockTime(c.secondsPerMove * 1e6);
    }
    const auto lines = runCapturedSearch();
    EXPECT_TRUE(contains(legal, bestMoveIn(lines))) << c.name << ": " << bestMoveIn(lines);
    // the budget is checked every 512 nodes, before it would be exceeded
    if (c.nodeLimit > 0) {
      EXPECT_LE(worker.nodeCount(), uint64_t(std::max(c.nodeLimit, 1024))) << c.name;
    }
    if (c.secondsPerMove == 0 && c.nodeLimit == 0) {
      EXPECT_EQ(worker.iterationDepth, uint32_t(c.depth)) << c.name;
      for (const auto& line : linesStartingWith(lines, "info depth "))
        EXPECT_LE(std::stoi(line.substr(11)), c.depth) << line;
    }
  }
  // depth 2 is a single iteration, shown once at its end
  setUp(MIDDLE_GAME);
  setUntimedSearch(2);
  EXPECT_EQ(linesStartingWith(runCapturedSearch(), "info depth 2 ").size(), 1u);
}

// Wherever the budget cuts the search, its move and its ponder move are
// legal one after the other: an interrupted line never reaches the report.
TEST_F(RootSearch, NodeBudgetAnywhereGivesLegalBestAndPonderMoves) {
  const char* fens[] = {MIDDLE_GAME, "r4rk1/pp3pp1/2n2b1p/2pqp3/8/P2PP3/1P2BPPP/1RBQ1RK1 w - - 0 15",
                        "2k4r/3n1pbp/p3p1p1/2p5/NBP2P2/6P1/PP5P/3R2K1 w - - 0 21"};
  for (const char* fen : fens) {
    for (int budget = 2000; budget <= 120000; budget += 7919) {
      setUp(fen);
      setUntimedSearch(100, budget);
      const auto lines = runCapturedSearch();
      const auto result = linesStartingWith(lines, "bestmove ");
      ASSERT_EQ(result.size(), 1u) << budget;
      std::istringstream words(result[0]);
      std::string word, best, ponder;
      words >> word >> best >> word >> ponder;
      setUp(fen);
      ASSERT_FALSE(isNoMove(legalMove(best))) << fen << " budget " << budget << ": " << result[0];
      if (ponder.empty()) continue;
      ASSERT_TRUE(playMove(best));
      pos = gameBoard();
      EXPECT_FALSE(isNoMove(legalMove(ponder))) << fen << " budget " << budget << ": " << result[0];
    }
  }
}

TEST_F(RootSearch, OddRootPositionsInEveryMode) {
  struct Case {
    const char* name;
    const char* fen;
    const char* noMoveLine;  // for XBoard and console; "" when there is a move
  } cases[] = {
      {"one legal move", "k7/8/8/8/8/8/1r6/K1r5 w - - 0 1", ""},
      {"checkmated", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "1-0 {White mates}"},
      {"checkmated white", "8/8/8/8/8/5k2/6q1/7K w - - 0 1", "0-1 {Black mates}"},
      {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 {Stalemate}"},
      {"promotions on both sides", "8/1P4k1/8/8/8/8/1p4K1/8 w - - 0 1", ""},
      {"promotions, black to move", "8/1P4k1/8/8/8/8/1p4K1/8 b - - 0 1", ""},
      {"bare kings", "8/8/8/8/8/8/8/K6k w - - 0 1", ""},
  };
  for (Mode mode : {Mode::Uci, Mode::Xboard, Mode::Console}) {
    for (const Case& c : cases) {
      const std::string where = std::string(c.name) + " in mode " + std::to_string(int(mode));
      setUp(c.fen);
      const auto legal = legalTexts();
      setMode(mode);
      setUntimedSearch(12, 200000);
      const auto lines = runCapturedSearch();
      EXPECT_FALSE(printed(lines, "tellusererror err01")) << where;
      if (mode == Mode::Uci) {
        EXPECT_FALSE(printed(lines, "resign")) << where;
      }
      if (*c.noMoveLine == 0) {
        EXPECT_TRUE(contains(legal, answer(lines))) << where << ": " << answer(lines);
      } else if (mode == Mode::Uci) {
        EXPECT_EQ(bestMoveIn(lines), "0000") << where;
      } else {
        EXPECT_TRUE(printed(lines, c.noMoveLine)) << where;
        EXPECT_TRUE(linesStartingWith(lines, "move ").empty()) << where;
        EXPECT_FALSE(printed(lines, "resign")) << where;
      }
      EXPECT_FALSE(engineBusy);
    }
  }
}

TEST_F(RootSearch, OneLegalMoveStopsAfterDepthEight) {
  setUp("k7/8/8/8/8/8/1q6/K7 w - - 0 1");  // Kxb2 and then bare kings
  setUntimedSearch(100);
  const auto info = linesStartingWith(runCapturedSearch(), "info depth ");
  ASSERT_FALSE(info.empty());
  EXPECT_EQ(info.back().rfind("info depth 8 ", 0), 0u) << info.back();
}

// A stop that arrives before the first iteration still gets a legal move.
TEST_F(RootSearch, StoppedAtOnceStillAnswersWithALegalMove) {
  for (Mode mode : {Mode::Uci, Mode::Xboard}) {
    setUp(MIDDLE_GAME);
    const auto legal = legalTexts();
    setMode(mode);
    setUntimedSearch(20);
    limitReached();
    const auto lines = runCapturedSearch();
    EXPECT_TRUE(contains(legal, answer(lines))) << answer(lines);
    EXPECT_FALSE(printed(lines, "tellusererror err01"));
    EXPECT_FALSE(printed(lines, "resign"));
  }
}

// UCI: go infinite and go ponder keep their bestmove until stop or ponderhit,
// even when the search itself is long done (bare kings reach depth 100 at once).
TEST_F(RootSearch, UciInfiniteAndPonderHoldTheirBestmove) {
  for (bool ponder : {false, true}) {
    setUp("8/8/8/8/8/8/8/K6k w - - 0 1");
    setUntimedSearch(ponder ? 4 : 100);
    if (ponder)
      beginPondering();
    else
      enterAnalyzeMode();
    startCapture();
    launchSearch();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(engineBusy) << "ponder " << ponder;
    EXPECT_FALSE(searchFinished) << "bestmove before stop or ponderhit";
    if (ponder)
      endPondering();  // what ponderhit does
    else
      requestStop();  // what stop does
    joinSearch();
    const auto lines = stopCapture();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("bestmove a1", 0), 0u) << lines.back();
    EXPECT_FALSE(analyzeMode);
  }
}

// force, new and result stop a search and drop its move: nothing is played
// or printed, but the totals still count it. UCI owes a bestmove to every
// go, so there the move is printed all the same.
TEST_F(RootSearch, DiscardedResultIsNeitherPlayedNorPrinted) {
  for (Mode mode : {Mode::Uci, Mode::Xboard, Mode::Console}) {
    setUp("7k/8/6K1/8/8/8/8/R7 b - - 0 1");  // lost: would resign too
    setMode(mode);
    const std::string fen = gameBoard().fenString();
    setUntimedSearch(4);
    discardSearchResult();
    const uint64_t before = totalNodes;
    const auto lines = runCapturedSearch();
    EXPECT_EQ(linesStartingWith(lines, "bestmove").size(), mode == Mode::Uci ? 1u : 0u);
    EXPECT_TRUE(linesStartingWith(lines, "move ").empty());
    EXPECT_FALSE(printed(lines, "resign"));
    EXPECT_EQ(gameBoard().fenString(), fen);
    EXPECT_EQ(totalNodes, before + worker.nodeCount());
    EXPECT_TRUE(searchFinished);
    EXPECT_FALSE(engineBusy);
  }
}

TEST_F(RootSearch, ResignsAfterFourLostSearchesOrAtOnceWhenMated) {
  const char* queenAndRookDown = "r3k3/q7/8/8/8/8/4P3/4K3 w - - 0 1";
  setMode(Mode::Xboard);
  for (int search = 1; search <= 4; ++search) {
    setUp(queenAndRookDown);
    setUntimedSearch(4);
    const auto lines = runCapturedSearch();
    EXPECT_EQ(printed(lines, "resign"), search == 4) << "search " << search;
    EXPECT_EQ(linesStartingWith(lines, "move ").size(), 1u);
  }
  resetSearchTotals();
  setUp("7k/8/6K1/8/8/8/8/R7 b - - 0 1");  // Kg8 and Ra8 mates
  setUntimedSearch(6);
  EXPECT_TRUE(printed(runCapturedSearch(), "resign"));

  // neither in analysis nor under UCI
  for (Mode mode : {Mode::Xboard, Mode::Uci}) {
    resetSearchTotals();
    setMode(mode);
    setUp("7k/8/6K1/8/8/8/8/R7 b - - 0 1");
    setUntimedSearch(6);
    if (mode == Mode::Xboard) enterAnalyzeMode();
    EXPECT_FALSE(printed(runCapturedSearch(), "resign"));
    leaveAnalyzeMode();
  }
}

TEST_F(RootSearch, AddsEachSearchToTheTotals) {
  setUp(MIDDLE_GAME);
  setUntimedSearch(4);
  const uint64_t nodesBefore = totalNodes;
  const double timeBefore = totalTime;
  runCapturedSearch();
  EXPECT_EQ(totalNodes, nodesBefore + worker.nodeCount());
  EXPECT_GT(totalTime, timeBefore);
}

}  // namespace

// An iteration of depth 2 or 3 prints its line at its end, but only when a
// root move finished: one cut before its first root move has nothing to show.
TEST_F(RootSearch, ShallowIterationCutBeforeItsFirstMovePrintsNoLine) {
  for (int depth : {2, 3}) {
    for (bool stopped : {false, true}) {
      setUp(MIDDLE_GAME);
      worker.iterationDepth = uint32_t(depth);
      worker.rootMoveCount = 0;
      if (stopped) limitReached();
      startCapture();
      worker.searchRoot(depth, -INFINITE_SCORE, INFINITE_SCORE);
      const auto lines = stopCapture();
      const std::size_t printedLines = linesStartingWith(lines, "info depth ").size();
      if (stopped) {
        EXPECT_EQ(printedLines, 0u) << "depth " << depth;
      } else {
        EXPECT_GE(printedLines, 1u) << "depth " << depth;
      }
      clearSearchStop();
    }
  }
}

// A search stopped before its first iteration still says how long it took:
// the time of the search before it must not be charged to the clock again.
TEST_F(RootSearch, StoppedAtOnceRefreshesTheTimeSpent) {
  setUp(MIDDLE_GAME);
  // as if the search before had taken a fifth of a second
  startSearchClock();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const double before = noteTimeSpent();
  ASSERT_GE(before, 200000.0);
  setUntimedSearch(20);
  limitReached();
  runCapturedSearch();
  EXPECT_GE(timeSettings.timeSpent, 0.0);
  EXPECT_LT(timeSettings.timeSpent, before);
}
