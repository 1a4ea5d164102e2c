// Search records: killers, history, the cutoff counters and the principal
// variation update.
#include "search/records.h"

#include <gtest/gtest.h>

#include "board/ordering.h"
#include "board/rules_helpers.h"

using namespace rules;

namespace {

// Feeds hand-picked cutoffs to updateKillersAndHistory and reads back the global killers, history,
// counters and principal variation. The move text is looked up in the current position, so setFen
// must come first. Since the records outlive a test, each test starts with resetSearchRecords.
void cutOff(const char* text, int depth, int index, int score = 0) {
  Move m = findMove(text);
  ASSERT_FALSE(isNoMove(m)) << text;
  updateKillersAndHistory(withScore(m, score), depth, index);
}

}  // namespace

TEST(Records, KillersTakeQuietMovesWithoutDuplicates) {
  setFen("4k3/8/8/3p4/8/8/8/RN1QK3 w - - 0 1");
  resetSearchRecords();
  cutOff("b1c3", 3, 0);
  cutOff("b1c3", 3, 0);
  EXPECT_TRUE(sameMove(killers[0][0], findMove("b1c3")));
  EXPECT_TRUE(isNoMove(killers[0][1]));
  cutOff("a1a5", 3, 1);
  // A new killer takes the first place and pushes the older one to the second.
  EXPECT_TRUE(sameMove(killers[0][0], findMove("a1a5")));
  EXPECT_TRUE(sameMove(killers[0][1], findMove("b1c3")));
  cutOff("b1c3", 3, 1);  // the second killer is not promoted
  EXPECT_TRUE(sameMove(killers[0][0], findMove("a1a5")));
  cutOff("d1d5", 3, 2);  // a capture never becomes a killer
  EXPECT_TRUE(sameMove(killers[0][0], findMove("a1a5")));
  EXPECT_TRUE(sameMove(killers[0][1], findMove("b1c3")));
  // The capture on d5 leaves history untouched too, though it still counts as a cutoff below.
  EXPECT_EQ(history[WHITE][QUEEN - 1][D5], 0u);
  // Five cutOff calls were made: two at index 0, two at index 1 and one at index 2.
  EXPECT_EQ(searchCounts().cutCount, 5u);
  EXPECT_EQ(searchCounts().cutAtMove[0], 2u);
  EXPECT_EQ(searchCounts().cutAtMove[1], 2u);
  EXPECT_EQ(searchCounts().cutAtMove[2], 1u);
}

TEST(Records, HistoryBonusAndCounters) {
  setFen("4k3/8/8/3p4/8/8/8/RN1QK3 w - - 0 1");
  resetSearchRecords();
  // The killer counters survive a reset, so the test measures growth from here.
  uint64_t probes1 = searchCounts().killer1Probes, probes2 = searchCounts().killer2Probes;
  cutOff("b1c3", 5, 7);
  // The expected bonuses fit depth * depth + 1: 25 + 1 = 26 at depth 5, then 1 + 1 = 2 more at
  // depth 1, giving 28.
  EXPECT_EQ(history[WHITE][KNIGHT - 1][C3], 26u);
  cutOff("b1c3", 1, 0, 199);
  EXPECT_EQ(history[WHITE][KNIGHT - 1][C3], 28u);
  cutOff("d1d5", 4, 0, 198);
  EXPECT_EQ(searchCounts().killer1Probes, probes1 + 1);
  EXPECT_EQ(searchCounts().killer2Probes, probes2 + 1);
  EXPECT_EQ(searchCounts().cutAtMove[0], 2u);

  // every counter but the killer counters starts again at 0
  for (uint64_t SearchStatistics::*counter : {&SearchStatistics::nodes, &SearchStatistics::qNodes,
                                              &SearchStatistics::hashProbes, &SearchStatistics::futilityHits})
    count(counter);
  resetSearchRecords();
  EXPECT_EQ(searchCounts().cutCount, 0u);
  EXPECT_EQ(searchCounts().cutAtMove[0], 0u);
  EXPECT_EQ(nodeCount(), 0u);
  EXPECT_EQ(searchCounts().qNodes, 0u);
  EXPECT_EQ(searchCounts().hashProbes, 0u);
  EXPECT_EQ(searchCounts().futilityHits, 0u);
  EXPECT_EQ(searchCounts().killer1Probes, probes1 + 1);
  EXPECT_EQ(history[WHITE][KNIGHT - 1][C3], 0u);
  for (int p = 0; p < MAX_PLY; p++) {
    EXPECT_TRUE(isNoMove(killers[p][0]));
    EXPECT_TRUE(isNoMove(killers[p][1]));
    EXPECT_EQ(pv[p].length, 0);
  }
}

// updatePv(m) writes to pv[ply - 1]: first m, then the line at pv[ply]. Called from the deepest
// ply upward, it builds a, then b a, then c b a. No board is needed, as the moves are only copied.
TEST(Records, PrincipalVariationGrowsFromTheChild) {
  resetSearchRecords();
  Move a = encodeMove(E4, 3, 0), b = encodeMove(E5, 4, 0), c = encodeMove(F3, 5, 0);
  // ply is global, so it is put back at the end for later tests.
  int saved = ply;
  ply = 4;  // the move at ply 3 is made
  updatePv(a);
  EXPECT_EQ(pv[3].length, 1);
  EXPECT_EQ(pv[3].moves[0], a);
  ply = 3;
  updatePv(b);
  EXPECT_EQ(pv[2].length, 2);
  EXPECT_EQ(pv[2].moves[0], b);
  EXPECT_EQ(pv[2].moves[1], a);
  ply = 2;
  updatePv(c);
  EXPECT_EQ(pv[1].length, 3);
  EXPECT_EQ(pv[1].moves[2], a);
  ply = saved;
  resetSearchRecords();
}
