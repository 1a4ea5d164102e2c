// Several best lines at the root: every iteration gives as many lines as
// asked (or as there are moves), with distinct first moves, legal lines and
// scores best first; the move played is line 1's, also after a stop and
// with helper threads beside the deciding one.
#include "search/multipv.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "frontend/benchrun.h"
#include "search/threads.h"
#include "searchtest.h"

namespace {

class MultiPv : public SearchTest {
 protected:
  void TearDown() override {
    setMultiPv(1);
    setSearchThreads(1);
    SearchTest::TearDown();
  }
};

// one UCI line of several: "info depth D seldepth S multipv K score cp X time T nodes N nps P hashfull H pv
// ..."
struct PrintedLine {
  int depth = -1, number = -1, score = 0;
  bool mate = false, bound = false;
  std::vector<std::string> moves;
};

PrintedLine parseLine(const std::string& text) {
  PrintedLine line;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (word == "depth") words >> line.depth;
    if (word == "multipv") words >> line.number;
    if (word == "mate") line.mate = true;
    if (word == "cp" || word == "mate") words >> line.score;
    if (word == "lowerbound" || word == "upperbound") line.bound = true;
    if (word == "pv")
      while (words >> word) line.moves.push_back(word);
  }
  return line;
}

// mate scores compared as the engine orders them
int comparable(const PrintedLine& l) {
  if (!l.mate) return l.score;
  return l.score > 0 ? MATE_SCORE - l.score : -MATE_SCORE - l.score;
}

// the printed lines of several, as printed, grouped in runs of 1, 2, ... K
std::vector<std::vector<PrintedLine>> groupsOf(const std::vector<std::string>& printed) {
  std::vector<std::vector<PrintedLine>> groups;
  for (const std::string& text : linesStartingWith(printed, "info depth ")) {
    const PrintedLine line = parseLine(text);
    EXPECT_GE(line.number, 1) << text;
    if (line.number == 1) groups.emplace_back();
    if (groups.empty()) continue;
    EXPECT_EQ(line.number, int(groups.back().size()) + 1) << text;
    groups.back().push_back(line);
  }
  return groups;
}

void expectSoundGroup(const std::string& fen, const std::vector<PrintedLine>& group, size_t lines) {
  ASSERT_EQ(group.size(), lines);
  std::set<std::string> firstMoves;
  for (size_t i = 0; i < group.size(); ++i) {
    const PrintedLine& l = group[i];
    EXPECT_FALSE(l.bound);
    EXPECT_TRUE(legalLine(fen, l.moves)) << "line " << i + 1 << " at depth " << l.depth;
    if (!l.moves.empty()) firstMoves.insert(l.moves[0]);
    if (i > 0 && l.depth == group[i - 1].depth) {
      EXPECT_LE(comparable(l), comparable(group[i - 1])) << "line " << i + 1 << " at depth " << l.depth;
    }
  }
  EXPECT_EQ(firstMoves.size(), lines) << "first moves repeat";
}

TEST_F(MultiPv, ThreeLinesEveryIterationOnTenPositions) {
  constexpr int DEPTH = 8;
  setMultiPv(3);
  for (size_t p = 0; p < 10; ++p) {
    const std::string fen = benchPositions[p];
    SCOPED_TRACE(fen);
    setUp(fen);
    setUntimedSearch(DEPTH);
    const std::vector<std::string> printed = runCapturedSearch();
    const auto groups = groupsOf(printed);
    // one group of three for each depth from 2 to 8, the depths in order
    ASSERT_EQ(groups.size(), size_t(DEPTH - 1));
    for (size_t g = 0; g < groups.size(); ++g) {
      for (const PrintedLine& l : groups[g]) EXPECT_EQ(l.depth, int(g) + 2);
      expectSoundGroup(fen, groups[g], 3);
    }
    const std::vector<PrintedLine>& last = groups.back();
    EXPECT_EQ(bestMoveIn(printed), last[0].moves[0]);
    if (last[0].moves.size() > 1) {
      EXPECT_TRUE(printed.back().ends_with(" ponder " + last[0].moves[1])) << printed.back();
    }
  }
}

TEST_F(MultiPv, FewerMovesThanLinesAndOneLineAsBefore) {
  struct Case {
    const char* fen;
    int asked;
    size_t lines;  // per iteration; 0: the plain output, no multipv word
  } cases[] = {
      {"k7/8/8/8/8/8/8/r6K w - - 0 1", 3, 2},  // in check: Kh2 and Kg2 only
      {"k7/8/8/8/8/8/8/r6K w - - 0 1", 256, 2},
      {"7k/8/8/8/8/8/8/K5R1 w - - 0 1", 1, 0},
      {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 2, 2},  // a mate in one among the lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    setMultiPv(c.asked);
    setUp(c.fen);
    setUntimedSearch(6);
    const std::vector<std::string> printed = runCapturedSearch();
    const auto thinking = linesStartingWith(printed, "info depth ");
    ASSERT_FALSE(thinking.empty());
    if (c.lines == 0) {
      for (const std::string& line : thinking) EXPECT_EQ(line.find("multipv"), std::string::npos) << line;
      continue;
    }
    const auto groups = groupsOf(printed);
    ASSERT_FALSE(groups.empty());
    for (const auto& group : groups) expectSoundGroup(c.fen, group, c.lines);
    EXPECT_EQ(bestMoveIn(printed), groups.back()[0].moves[0]);
  }
}

// A node limit stops an iteration in its middle: the lines printed then are
// still distinct and legal, and the move played is line 1's.
TEST_F(MultiPv, StopInsideAnIteration) {
  setMultiPv(4);
  for (const uint64_t limit : {3000u, 20000u, 70000u}) {
    SCOPED_TRACE(limit);
    setUp(benchPositions[0]);
    setUntimedSearch(100, int(limit));
    const std::vector<std::string> printed = runCapturedSearch();
    const auto groups = groupsOf(printed);
    ASSERT_FALSE(groups.empty());
    for (const auto& group : groups) expectSoundGroup(benchPositions[0], group, 4);
    EXPECT_EQ(bestMoveIn(printed), groups.back()[0].moves[0]);
  }
}

TEST_F(MultiPv, HelperThreadsLeaveTheLinesSound) {
  setMultiPv(3);
  setSearchThreads(2);
  for (size_t p : {1u, 4u}) {
    const std::string fen = benchPositions[p];
    SCOPED_TRACE(fen);
    setUp(fen);
    setUntimedSearch(7);
    const std::vector<std::string> printed = runCapturedSearch();
    const auto groups = groupsOf(printed);
    ASSERT_EQ(groups.size(), 6u);
    for (const auto& group : groups) expectSoundGroup(fen, group, 3);
    EXPECT_EQ(bestMoveIn(printed), groups.back()[0].moves[0]);
  }
}

TEST_F(MultiPv, CountIsClamped) {
  EXPECT_EQ(setMultiPv(0), 1);
  EXPECT_EQ(setMultiPv(-7), 1);
  EXPECT_EQ(setMultiPv(5), 5);
  EXPECT_EQ(multiPv(), 5);
  EXPECT_EQ(setMultiPv(int64_t(1) << 40), MAX_MULTI_PV);
}

}  // namespace
