// Search records: killers, history, the cutoff counters and the principal
// variation update.
#include "search/records.h"

#include <gtest/gtest.h>

#include <string>

#include "board/ordering.h"
#include "board/position.h"
#include "search/worker.h"

namespace {

// Checks what a cutoff and a principal variation update leave in a worker's records. The helpers
// turn move text into a generated move and report it as a cutoff; the tests then read the worker's
// arrays through references. setFen has to come before the cutoffs, because moves are looked up in
// the current position. The variation test makes no moves and sets the ply by hand.
class Records : public ::testing::Test {
 protected:
  // the position with its scores saved into the ply record, as before any make
  void setFen(const std::string& fen) {
    // A failed ASSERT leaves only this helper; the test that called it runs on.
    ASSERT_TRUE(pos.setPosition(fen)) << fen;
    pos.saveScores();
    worker.resetSearchRecords();
  }
  // the generated move with this coordinate text, or NO_MOVE
  Move findMove(const std::string& text) {
    Move list[MAX_MOVES];
    const int n = pos.generateMoves(list);
    for (int i = 0; i < n; i++)
      if (pos.moveText(list[i], pos.wtm) == text) return list[i];
    return NO_MOVE;
  }
  void cutOff(const char* text, int depth, int index, int score = 0) {
    Move m = findMove(text);
    ASSERT_FALSE(isNoMove(m)) << text;
    worker.updateKillersAndHistory(withScore(m, score), depth, index);
  }

  // Members are initialised in the order they are declared, so the worker has to stay ahead of the
  // references into it.
  Worker worker{0};
  Position& pos = worker.pos;
  const SearchStatistics& counts = worker.counts;
  Move (&killers)[MAX_PLY][2] = worker.history.killers;
  uint32_t (&history)[2][6][128] = worker.history.counters;
};

TEST_F(Records, KillersTakeQuietMovesWithoutDuplicates) {
  setFen("4k3/8/8/3p4/8/8/8/RN1QK3 w - - 0 1");
  cutOff("b1c3", 3, 0);
  cutOff("b1c3", 3, 0);
  EXPECT_TRUE(sameMove(killers[0][0], findMove("b1c3")));
  EXPECT_TRUE(isNoMove(killers[0][1]));
  // A new quiet move takes slot 0 and pushes the old one down: (b1c3, none) becomes (a1a5, b1c3).
  cutOff("a1a5", 3, 1);
  EXPECT_TRUE(sameMove(killers[0][0], findMove("a1a5")));
  EXPECT_TRUE(sameMove(killers[0][1], findMove("b1c3")));
  cutOff("b1c3", 3, 1);  // the second killer is not promoted
  EXPECT_TRUE(sameMove(killers[0][0], findMove("a1a5")));
  cutOff("d1d5", 3, 2);  // a capture never becomes a killer
  EXPECT_TRUE(sameMove(killers[0][0], findMove("a1a5")));
  EXPECT_TRUE(sameMove(killers[0][1], findMove("b1c3")));
  // The capture earns no history either. The middle index is the piece type less one.
  EXPECT_EQ(history[WHITE][QUEEN - 1][D5], 0u);
  EXPECT_EQ(counts.cutCount, 5u);
  EXPECT_EQ(counts.cutAtMove[0], 2u);
  EXPECT_EQ(counts.cutAtMove[1], 2u);
  EXPECT_EQ(counts.cutAtMove[2], 1u);
}

TEST_F(Records, HistoryBonusAndCounters) {
  setFen("4k3/8/8/3p4/8/8/8/RN1QK3 w - - 0 1");
  uint64_t probes1 = counts.killer1Probes, probes2 = counts.killer2Probes;
  // Both expected steps match depth squared plus one: 25 + 1 = 26 at depth 5, then 1 + 1 = 2 more
  // at depth 1.
  cutOff("b1c3", 5, 7);
  EXPECT_EQ(history[WHITE][KNIGHT - 1][C3], 26u);
  cutOff("b1c3", 1, 0, 199);
  EXPECT_EQ(history[WHITE][KNIGHT - 1][C3], 28u);
  // One cutoff scored 199 and one scored 198 leave each killer counter one higher, although this
  // move is a capture.
  cutOff("d1d5", 4, 0, 198);
  EXPECT_EQ(counts.killer1Probes, probes1 + 1);
  EXPECT_EQ(counts.killer2Probes, probes2 + 1);
  EXPECT_EQ(counts.cutAtMove[0], 2u);

  // every counter but the killer counters starts again at 0
  for (uint64_t SearchStatistics::*counter : {&SearchStatistics::nodes, &SearchStatistics::qNodes,
                                              &SearchStatistics::hashProbes, &SearchStatistics::futilityHits})
    worker.tally(counter);
  worker.resetSearchRecords();
  EXPECT_EQ(counts.cutCount, 0u);
  EXPECT_EQ(counts.cutAtMove[0], 0u);
  EXPECT_EQ(worker.nodeCount(), 0u);
  EXPECT_EQ(counts.qNodes, 0u);
  EXPECT_EQ(counts.hashProbes, 0u);
  EXPECT_EQ(counts.futilityHits, 0u);
  // The reset keeps the killer counters, which is why they are compared with the values read at
  // the start.
  EXPECT_EQ(counts.killer1Probes, probes1 + 1);
  EXPECT_EQ(history[WHITE][KNIGHT - 1][C3], 0u);
  for (int p = 0; p < MAX_PLY; p++) {
    EXPECT_TRUE(isNoMove(killers[p][0]));
    EXPECT_TRUE(isNoMove(killers[p][1]));
    EXPECT_EQ(worker.pv[p].length, 0);
  }
}

// updatePv writes the line of the ply before pos.ply: the move, then the child's line. The reset
// empties pv[4], so the first line is a alone; b goes in front of it, then c, giving c b a in
// pv[1].
TEST_F(Records, PrincipalVariationGrowsFromTheChild) {
  worker.resetSearchRecords();
  Move a = encodeMove(E4, 3, 0), b = encodeMove(E5, 4, 0), c = encodeMove(F3, 5, 0);
  PvLine* pv = worker.pv;
  pos.ply = 4;  // the move at ply 3 is made
  worker.updatePv(a);
  EXPECT_EQ(pv[3].length, 1);
  EXPECT_EQ(pv[3].moves[0], a);
  pos.ply = 3;
  worker.updatePv(b);
  EXPECT_EQ(pv[2].length, 2);
  EXPECT_EQ(pv[2].moves[0], b);
  EXPECT_EQ(pv[2].moves[1], a);
  pos.ply = 2;
  worker.updatePv(c);
  EXPECT_EQ(pv[1].length, 3);
  EXPECT_EQ(pv[1].moves[2], a);
}

}  // namespace
