// Static exchange evaluation: outcomes of capture sequences with x-rays, and
// the board, lists and side to move left exactly as they were.
#include "board/see.h"

#include <gtest/gtest.h>

#include "board/rules_helpers.h"

using namespace rules;

TEST(See, ExchangeOutcomes) {
  struct Case {
    const char* fen;
    const char* move;
    int value;
  };
  const Case cases[] = {
      {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 40},       // free knight
      {"4k3/8/2p5/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 30},     // knight defended by a pawn
      {"4k3/2p5/3p4/8/8/8/3Q4/4K3 w - - 0 1", "d2d6", -110},   // queen for a defended pawn
      {"4k3/8/2n5/4p3/8/8/4R3/4R1K1 w - - 0 1", "e2e5", -10},  // the second rook takes back
      {"4k3/8/4p3/3p4/8/8/3R4/3QK3 w - - 0 1", "d2d5", -40},   // the queen behind joins in
      // the side that started stops once it is behind: the bishop's reply is never asked
      {"4k2b/8/2n5/4p3/8/8/4R3/4R1K1 w - - 0 1", "e2e5", -10},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a5", 0},         // a quiet move counts nothing
      {"4k3/8/1p6/8/8/8/8/R3K3 w - - 0 1", "a1a5", -60},     // onto a square a pawn guards
      {"4k3/8/8/8/8/3p4/2p5/3K4 w - - 0 1", "d1c2", 15000},  // the king takes a defended pawn
      {"4k3/8/8/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", 10},
      {"3rk3/3r4/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", -50},  // two rooks each side
      {"4k3/8/8/3p4/4P3/8/8/4K3 b - - 0 1", "d5e4", 10},       // Black captures too
      {"4k3/8/5b2/8/3p4/2P5/1B6/4K3 w - - 0 1", "c3d4",
       40},  // the defender always takes back; the bishop behind the pawn wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    Position pos;
    setFen(pos, c.fen);
    Move m = findMove(pos, c.move);
    ASSERT_FALSE(isNoMove(m));
    const Position before = pos;
    EXPECT_EQ(pos.see(m), c.value);
    EXPECT_TRUE(samePosition(before, pos));
  }
}

TEST(See, LeastValuableAttackerIsTheCheapest) {
  Position pos;
  setFen(pos, "4k3/8/8/3p4/2P5/4N3/3R4/3QK3 b - - 0 1");
  // White attacks d5 with pawn, knight, rook (behind nothing) and queen
  int slot = pos.leastValuableAttacker(D5);
  ASSERT_NE(slot, 0);
  EXPECT_EQ(pos.pieceList[WHITE].square[slot], C4);
  setFen(pos, "4k3/8/8/3p4/8/4N3/3R4/3QK3 b - - 0 1");
  EXPECT_EQ(pos.pieceList[WHITE].square[pos.leastValuableAttacker(D5)], E3);
  setFen(pos, "4k3/8/8/3p4/8/8/8/4K3 b - - 0 1");
  EXPECT_EQ(pos.leastValuableAttacker(D5), 0);
}
