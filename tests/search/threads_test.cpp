// The parallel search: with four threads every bench position still gets a
// legal move, only the deciding thread prints, and the node counts and the
// node limit take in every thread.
#include "search/threads.h"

#include <gtest/gtest.h>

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

// the depth of a UCI thinking line, or -1
int depthOf(const std::string& line) {
  std::istringstream words(line);
  std::string info, word;
  int depth = -1;
  if (words >> info >> word >> depth && info == "info" && word == "depth") return depth;
  return -1;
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
    // the helpers print nothing: the deciding thread's depths only grow
    int depth = 0;
    for (const std::string& line : lines) {
      const int d = depthOf(line);
      if (d < 0) continue;
      EXPECT_GE(d, depth) << line;
      EXPECT_LE(d, 7) << line;
      depth = d;
    }
    EXPECT_GE(totalNodes - before, nodeCount()) << "the totals count every thread";
    helpersCounted = helpersCounted || totalNodes - before > nodeCount();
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

TEST_F(ParallelSearch, CountIsClamped) {
  EXPECT_EQ(setSearchThreads(0), 1);
  EXPECT_EQ(setSearchThreads(-5), 1);
  EXPECT_EQ(setSearchThreads(7), 7);
  EXPECT_EQ(searchThreads(), 7);
  EXPECT_EQ(setSearchThreads(int64_t(1) << 40), MAX_SEARCH_THREADS);
}

}  // namespace
