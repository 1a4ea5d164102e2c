// Attack tables, the attack test and the legality test after a move.
#include <gtest/gtest.h>

#include "board/rules_helpers.h"

using namespace rules;

TEST(AttackTables, DifferenceEntries) {
  EXPECT_EQ(attackMask[DIFF_OFFSET + 33], KNIGHT_BIT);
  EXPECT_EQ(attackMask[DIFF_OFFSET + 17], KING_BIT | QUEEN_BIT | BISHOP_BIT);
  EXPECT_EQ(attackMask[DIFF_OFFSET + 16], KING_BIT | QUEEN_BIT | ROOK_BIT);
  EXPECT_EQ(attackMask[DIFF_OFFSET + 34], QUEEN_BIT | BISHOP_BIT);
  EXPECT_EQ(attackMask[DIFF_OFFSET + 3], QUEEN_BIT | ROOK_BIT);
  EXPECT_EQ(attackMask[DIFF_OFFSET + 18], KNIGHT_BIT);
  EXPECT_EQ(attackMask[DIFF_OFFSET + 19], 0);
  EXPECT_EQ(rayLength[DIFF_OFFSET + 119], 7);
  EXPECT_EQ(rayStep[DIFF_OFFSET + 119], 17);
  EXPECT_EQ(rayStep[DIFF_OFFSET - 112], -16);
  EXPECT_EQ(rayLength[DIFF_OFFSET + 33], 0);

  // built by the compiler, before anything runs
  static_assert(attackMask[DIFF_OFFSET + 33] == KNIGHT_BIT);
  static_assert(rayStep[DIFF_OFFSET + 119] == 17 && rayLength[DIFF_OFFSET + 119] == 7);
}

TEST(Attacks, SquaresAttackedBySide) {
  struct Case {
    const char* fen;
    const char* square;
    int bySide;
    bool attacked;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "f3", WHITE, true},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e3", WHITE, true},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "d3", WHITE, true},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "f3", BLACK, false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e1", BLACK, false},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "f6", BLACK, true},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e4", WHITE, false},
      // a rook on a1 with a piece on a4
      {"4k3/8/8/8/N7/8/8/R3K3 w - - 0 1", "a3", WHITE, true},
      {"4k3/8/8/8/N7/8/8/R3K3 w - - 0 1", "a4", WHITE, true},
      {"4k3/8/8/8/n7/8/8/R3K3 w - - 0 1", "a5", WHITE, false},
      // pawns at the edges of the board and of the array
      {"4k3/8/8/8/8/8/7P/4K3 w - - 0 1", "g3", WHITE, true},
      {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "b3", WHITE, true},
      {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "h2", WHITE, false},
      {"7k/p7/8/8/8/8/8/4K3 w - - 0 1", "b6", BLACK, true},
      {"7k/7p/8/8/8/8/8/4K3 w - - 0 1", "a6", BLACK, false},
      {"3k4/8/8/8/8/8/8/4K3 w - - 0 1", "h8", BLACK, false},
      {"3k4/8/8/8/8/8/8/4K3 w - - 0 1", "a1", WHITE, false},
      // sliders see through nothing
      {"4k3/8/8/8/8/8/1b6/Q3K3 w - - 0 1", "b2", WHITE, true},
      {"4k3/8/8/8/8/8/1b6/Q3K3 w - - 0 1", "c3", WHITE, false},
      {"4k3/8/8/8/8/8/1b6/Q3K3 w - - 0 1", "d1", WHITE, true},
      {"4k3/8/8/8/8/8/1b6/Q3K3 w - - 0 1", "a1", BLACK, true},
      {"4k3/8/8/8/8/8/1b6/Q3K3 w - - 0 1", "e1", BLACK, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.square);
    Position pos;
    setFen(pos, c.fen);
    EXPECT_EQ(pos.isAttacked(squareOf(c.square), c.bySide), c.attacked);
  }
}

TEST(Attacks, PathBetweenSquares) {
  Position pos;
  setFen(pos, "4k3/8/8/8/N7/8/8/R3K3 w - - 0 1");
  EXPECT_FALSE(pos.isPathClear(A1, A5));
  EXPECT_TRUE(pos.isPathClear(A1, A4));
  EXPECT_TRUE(pos.isPathClear(A1, B3));  // not on a line
  EXPECT_FALSE(pos.isPathClear(A1, F1));
  EXPECT_TRUE(pos.isPathClear(A1, E1));
}

TEST(Legality, AfterTheMoveIsMade) {
  struct Case {
    const char* fen;
    const char* move;
    bool legal;
  };
  const Case cases[] = {
      // pins: leaving the line is illegal, moving along it is not
      {"4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", false},
      {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2e5", true},
      {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2e8", true},
      {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2d2", false},
      {"6k1/8/8/b7/8/8/3N4/4K3 w - - 0 1", "d2f3", false},
      {"6k1/8/8/q7/8/8/3N4/4K3 w - - 0 1", "d2b3", false},
      {"6k1/8/8/r7/8/8/3N4/4K3 w - - 0 1", "d2f3", true},
      {"6k1/8/8/8/8/8/3N4/4K3 w - - 0 1", "d2f3", true},
      // en passant that uncovers a diagonal or a rank
      {"4k3/5b2/8/3pP3/8/1K6/8/8 w - d6 0 1", "e5d6", false},
      {"4k3/8/8/3pP3/8/1K6/8/8 w - d6 0 1", "e5d6", true},
      {"8/8/8/K1pP3q/8/8/8/7k w - c6 0 1", "d5c6", false},
      {"8/8/8/K1pP4/8/8/8/7k w - c6 0 1", "d5c6", true},
      // the king walks into an attack, or along the checking line
      {"4k3/8/8/8/8/8/r7/4K3 w - - 0 1", "e1e2", false},
      {"4k3/8/8/8/8/8/r7/4K3 w - - 0 1", "e1f1", true},
      {"4r1k1/8/8/8/8/8/4K3/8 w - - 0 1", "e2e1", false},
      {"4r1k1/8/8/8/8/8/4K3/8 w - - 0 1", "e2d1", true},
      // in check: only moves that answer it
      {"4r1k1/8/8/8/8/8/3N4/4K3 w - - 0 1", "d2e4", true},
      {"4r1k1/8/8/8/8/8/3N4/4K3 w - - 0 1", "d2f3", false},
      {"4k3/8/8/8/8/8/4q3/4K3 w - - 0 1", "e1e2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    Position pos;
    setFen(pos, c.fen);
    Move m = findMove(pos, c.move);
    ASSERT_FALSE(isNoMove(m));
    bool inCheck = pos.sideToMoveInCheck();
    pos.saveScores();
    pos.makeMove(m);
    EXPECT_EQ(pos.isLegal(m, inCheck), c.legal);
    pos.unmakeMove(m);
  }
}

// Check told from the last move must agree with the full attack test at every
// position two plies into trees full of discovered checks, castling, en
// passant and promotions (the first ply gives the legal history it needs).
TEST(CheckFromLastMove, AgreesWithTheFullTest) {
  const char* const fens[] = {
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "4k3/8/8/2KPp2r/8/8/8/8 w - e6 0 2",      // en passant opens the rank
      "3k4/1P6/8/8/8/8/6p1/3K3R w - - 0 1",     // promotions that check
      "4k3/4r3/8/8/4B3/8/4N3/3RK2R w K - 0 1",  // discovered checks on file and castling
  };
  int checks = 0, positions = 0;
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    Position pos;
    rules::setFen(pos, fen);
    const bool rootInCheck = pos.sideToMoveInCheck();
    for (Move first : rules::pseudoLegalMoves(pos)) {
      const std::string firstText = rules::coordinates(pos, first);
      pos.makeMove(first);
      if (pos.isLegal(first, rootInCheck)) {
        const bool replyInCheck = pos.sideToMoveInCheck();
        for (Move reply : rules::pseudoLegalMoves(pos)) {
          const std::string replyText = rules::coordinates(pos, reply);
          pos.makeMove(reply);
          if (pos.isLegal(reply, replyInCheck)) {
            ++positions;
            const bool inCheck = pos.sideToMoveInCheck();
            checks += inCheck;
            EXPECT_EQ(pos.lastMoveGivesCheck(), inCheck) << firstText << " " << replyText;
          }
          pos.unmakeMove(reply);
        }
      }
      pos.unmakeMove(first);
    }
  }
  EXPECT_GT(checks, 100);
  EXPECT_GT(positions, 4000);
}
