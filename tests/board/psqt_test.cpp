// Material and piece-square sums: the incremental update per kind of move,
// the blend by phase and the king-distance table.
#include "board/psqt.h"

#include <gtest/gtest.h>

#include "board/rules_helpers.h"
#include "eval/evaluate.h"
#include "frontend/game.h"

using namespace rules;

namespace {

// the change of both sums that one move makes from a FEN
std::pair<int, int> deltaOf(const char* fen, const char* move) {
  Position pos;
  EXPECT_TRUE(pos.setPosition(fen)) << fen;
  int opening = pos.scoreOpening, endgame = pos.scoreEndgame;
  Move m = findMove(pos, move);
  EXPECT_FALSE(isNoMove(m)) << move;
  // The order matters: the sums go into the ply record before the move, and updateScoresForMove
  // runs after it, as in playLegal.
  pos.saveScores();
  pos.makeMove(m);
  pos.updateScoresForMove(m);
  std::pair<int, int> delta{pos.scoreOpening - opening, pos.scoreEndgame - endgame};
  // recomputeScores overwrites both members, so the incremental results are set aside first and
  // then compared with the sums built afresh.
  int16_t kept[2] = {pos.scoreOpening, pos.scoreEndgame};
  pos.recomputeScores();
  EXPECT_EQ(kept[0], pos.scoreOpening) << fen << " " << move;
  EXPECT_EQ(kept[1], pos.scoreEndgame) << fen << " " << move;
  pos.unmakeMove(m);
  EXPECT_EQ(pos.scoreOpening, opening);
  EXPECT_EQ(pos.scoreEndgame, endgame);
  return delta;
}

}  // namespace

TEST(Psqt, ResetGivesZeroSums) {
  // the initial position a fresh position holds, and the game board's after a reset
  resetEngine();
  const Position fresh;
  for (const Position* pos : {&gameBoard(), &fresh}) {
    EXPECT_EQ(pos->scoreOpening, 0);
    EXPECT_EQ(pos->scoreEndgame, 0);
    EXPECT_EQ(pos->fastEval(WHITE), 0);
    EXPECT_EQ(pos->fastEval(BLACK), 0);
    EXPECT_EQ(pos->gamePhase(), 66);
  }
}

TEST(Psqt, DeltaOfEachKindOfMove) {
  struct Case {
    const char* fen;
    const char* move;
    // Expected changes from White's view: a gain for Black is negative, so e8g8 gives -30 and 29
    // where e1g1 gives 30 and -29.
    int opening, endgame;
  };
  // The capture rows spell out their sums: the captured piece's value, its square's value, then
  // the mover's new square less its old one. For e5d6 that is 100 + 9 + (19 - 14) = 114 in the
  // opening and 128 + 9 + 5 = 142 in the endgame.
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", 40, 40},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 30, -29},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", 15, -15},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", -30, 29},
      {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8q", 1060, 1031},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100 + 9 + (19 - 14), 128 + 9 + (19 - 14)},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", -(100 + 9 + (19 - 14)), -(128 + 9 + (19 - 14))},
      {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 395 + 32 + (14 - 9), 369 + 35 + (14 - 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    auto [opening, endgame] = deltaOf(c.fen, c.move);
    EXPECT_EQ(opening, c.opening);
    EXPECT_EQ(endgame, c.endgame);
  }
}

TEST(Psqt, BlackReadsTheMirroredTable) {
  Position pos;
  ASSERT_TRUE(pos.setPosition("4k3/p7/8/8/8/8/P7/4K3 w - - 0 1"));
  EXPECT_EQ(pos.scoreOpening, 0);  // a7 for Black is a2 for White
  ASSERT_TRUE(pos.setPosition("4k3/8/8/8/8/8/P7/4K3 w - - 0 1"));
  // The kings on e1 and e8 cancel, leaving the pawn. The table's rows start at rank 8, so a2 is
  // row 6, column 0, index 48.
  EXPECT_EQ(pos.scoreOpening, 100 + pst[PAWN - 1][0][6 * 8 + 0]);
}

TEST(Psqt, BlendByPhase) {
  Position pos;
  ASSERT_TRUE(pos.setPosition("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"));  // kings and pawns: phase 0
  EXPECT_EQ(pos.gamePhase(), 0);
  EXPECT_EQ(pos.fastEval(WHITE), pos.scoreEndgame);
  EXPECT_EQ(pos.fastEval(BLACK), -pos.scoreEndgame);
  ASSERT_TRUE(pos.setPosition("4k3/8/8/8/8/8/8/3QK3 w - - 0 1"));
  EXPECT_EQ(pos.gamePhase(), 11);
  ASSERT_TRUE(pos.setPosition("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"));
  pos.materialWeight[WHITE] += 1;  // phase 1 without a piece for it
  // With 66 as the full phase, phase 1 gives -101 * 1 / 66, about -1.53, which must become -1;
  // rounding down would give -2 for White and break the symmetry between the sides.
  pos.scoreOpening = -101;
  pos.scoreEndgame = 0;
  EXPECT_EQ(pos.gamePhase(), 1);
  EXPECT_EQ(pos.fastEval(WHITE), -1);  // truncation toward zero
  EXPECT_EQ(pos.fastEval(BLACK), 1);
}

TEST(Psqt, KingDistance) {
  EXPECT_EQ(squareDistance(A1, H8), 7);
  EXPECT_EQ(squareDistance(H1, A8), 7);
  EXPECT_EQ(squareDistance(A1, B2), 1);
  // Neighbouring ranks but opposite edge files: a distance that wrapped round the board edge would
  // come out too small.
  EXPECT_EQ(squareDistance(H1, A2), 7);
  EXPECT_EQ(squareDistance(A2, H1), 7);
  EXPECT_EQ(squareDistance(E4, E4), 0);
  EXPECT_EQ(squareDistance(D4, F7), 3);
  for (int a = 0; a < 120; a++) {
    for (int b = 0; b < 120; b++) {
      if (!onBoard(a) || !onBoard(b)) continue;
      int df = std::abs(fileOf(a) - fileOf(b)), dr = std::abs(rankOf(a) - rankOf(b));
      // The larger of the file and rank distances is the number of king steps; ASSERT stops at the
      // first wrong pair instead of reporting each one.
      ASSERT_EQ(squareDistance(a, b), std::max(df, dr)) << a << " " << b;
    }
  }
}
