// The parallel search: with four threads every bench position still gets a
// legal move, only the deciding thread prints, and the node counts and the
// node limit take in every thread.
#include "search/threads.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "frontend/benchrun.h"
#include "searchtest.h"

namespace {

class ParallelSearch : public SearchTest {
 protected:
  void TearDown() override {
    setSearchThreads(1);
    SearchTest::TearDown();
  }
};

// a UCI thinking line: its depth (-1 for another line) and its moves
struct ThinkingLine {
  int depth = -1;
  std::vector<std::string> moves;
};

ThinkingLine parseThinking(const std::string& line) {
  ThinkingLine parsed;
  std::istringstream words(line);
  std::string info, word;
  if (!(words >> info >> word >> parsed.depth) || info != "info" || word != "depth") return {};
  while (words >> word)
    if (word == "pv")
      while (words >> word) parsed.moves.push_back(word);
  return parsed;
}

TEST_F(ParallelSearch, FourThreadsGiveALegalMoveInEveryBenchPosition) {
  setSearchThreads(4);
  bool helpersCounted = false;
  for (const char* fen : benchPositions) {
    SCOPED_TRACE(fen);
    setUp(fen);
    setUntimedSearch(7);
    const uint64_t before = totalNodes;
    const std::vector<std::string> lines = runCapturedSearch();
    ASSERT_FALSE(lines.empty());
    const std::string& last = lines.back();
    ASSERT_EQ(last.rfind("bestmove ", 0), 0u) << last;
    EXPECT_FALSE(isNoMove(legalMove(last.substr(9, last.find(' ', 9) - 9)))) << last;
    // The helpers print nothing: the deciding thread's depths only grow, and
    // a line it took over from a helper is as legal as its own. The search
    // ends at its depth with the move of one of that depth's lines (the last
    // may be a fail high that the full window did not confirm).
    int depth = 0;
    std::set<std::string> lastDepthMoves;
    for (const std::string& line : lines) {
      const ThinkingLine t = parseThinking(line);
      if (t.depth < 0) continue;
      EXPECT_GE(t.depth, depth) << line;
      EXPECT_LE(t.depth, 7) << line;
      EXPECT_TRUE(legalLine(fen, t.moves)) << line;
      if (t.depth > depth) lastDepthMoves.clear();
      if (!t.moves.empty()) lastDepthMoves.insert(t.moves[0]);
      depth = t.depth;
    }
    EXPECT_EQ(depth, 7);
    EXPECT_EQ(lastDepthMoves.count(last.substr(9, last.find(' ', 9) - 9)), 1u) << last;
    EXPECT_GE(totalNodes - before, worker.nodeCount()) << "the totals count every thread";
    helpersCounted = helpersCounted || totalNodes - before > worker.nodeCount();
  }
  EXPECT_TRUE(helpersCounted);
}

TEST_F(ParallelSearch, NodeLimitCountsEveryThread) {
  constexpr int LIMIT = 60000;
  setSearchThreads(4);
  setUp(START_FEN);
  setUntimedSearch(100, LIMIT);
  const uint64_t before = totalNodes;
  const std::vector<std::string> lines = runCapturedSearch();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("bestmove ", 0), 0u);
  // the threads publish their counts every 512 nodes and run on for a moment
  // after the stop; a limit per thread would allow four times the limit
  EXPECT_LE(totalNodes - before, uint64_t(LIMIT + LIMIT / 4));
  EXPECT_GE(totalNodes - before, uint64_t(LIMIT - 512));
}

// A position marked as being searched is seen by its key only; a mark that
// another key has overwritten stays when the first one is taken back.
TEST_F(ParallelSearch, PositionsBeingSearchedAreKnownByTheirKey) {
  constexpr uint64_t KEY = 0x123456789abcdef0ULL;
  constexpr uint64_t SAME_SLOT = KEY ^ (uint64_t(1) << 40);
  EXPECT_FALSE(othersSearching(KEY));
  markSearching(KEY);
  EXPECT_TRUE(othersSearching(KEY));
  EXPECT_FALSE(othersSearching(SAME_SLOT));
  markSearching(SAME_SLOT);
  unmarkSearching(KEY);
  EXPECT_TRUE(othersSearching(SAME_SLOT));
  unmarkSearching(SAME_SLOT);
  EXPECT_FALSE(othersSearching(SAME_SLOT));
  EXPECT_FALSE(othersSearching(KEY));
}

// Every stop of the search reaches the deciding thread's own flag at once,
// not at its next poll; a helper's iteration stops that thread alone.
TEST_F(ParallelSearch, EveryStopReachesTheDecidingThread) {
  struct Case {
    const char* name;
    void (*stop)();
    bool searchStops;
  };
  const Case cases[] = {{"the front end's stop", requestStop, true},
                        {"a limit", limitReached, true},
                        {"a helper's iteration", stopDecidingThread, false}};
  for (const Case& c : cases) {
    beginSearch();
    followSearchStop();
    ASSERT_FALSE(decidingStop.load()) << c.name;
    c.stop();
    EXPECT_TRUE(decidingStop.load()) << c.name;
    EXPECT_EQ(stopSearch.load(), c.searchStops) << c.name;
    // a new iteration drops a helper's stop but keeps the search's own
    followSearchStop();
    EXPECT_EQ(decidingStop.load(), c.searchStops) << c.name;
  }
  resetSearchFlags();
  EXPECT_FALSE(decidingStop.load());
}

TEST_F(ParallelSearch, CountIsClamped) {
  EXPECT_EQ(setSearchThreads(0), 1);
  EXPECT_EQ(setSearchThreads(-5), 1);
  EXPECT_EQ(setSearchThreads(7), 7);
  EXPECT_EQ(searchThreads(), 7);
  EXPECT_EQ(setSearchThreads(int64_t(1) << 40), MAX_SEARCH_THREADS);
}

}  // namespace

namespace {

// Reported as a fault: after Threads 256, Threads 1 kept every helper alive.
TEST_F(ParallelSearch, FewerThreadsEndTheSpareHelpers) {
  setSearchThreads(8);
  setUp(benchPositions[0]);
  setUntimedSearch(4);
  runCapturedSearch();
  EXPECT_EQ(helperThreadCount(), 7);
  setSearchThreads(3);
  EXPECT_EQ(helperThreadCount(), 2) << "no search runs: the spare helpers end at once";
  setSearchThreads(1);
  EXPECT_EQ(helperThreadCount(), 0);
  runCapturedSearch();
  EXPECT_EQ(helperThreadCount(), 0);
}

}  // namespace
