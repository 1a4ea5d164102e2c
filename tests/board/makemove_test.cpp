// Make and unmake: every move of tricky positions is made and taken back
// with the full position compared (a copy taken before, field by field), and
// the incremental key and scores are checked against a recomputation after
// every make.
#include <gtest/gtest.h>

#include "board/consistency.h"
#include "board/rules_helpers.h"

using namespace rules;

namespace {

const char* const trickyPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    // en passant on the board from the start, both sides
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "rnbqkbnr/pppp1ppp/8/8/3PpP2/8/PPP1P1PP/RNBQKBNR b KQkq f3 0 3",
    // promotions with and without capture onto rook home squares
    "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq - 0 1",
    "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R b KQkq - 0 1",
    // an en-passant capture that would uncover a check along the rank
    "8/8/8/K1pP3q/8/8/8/7k w - c6 0 1",
    // doubled and tripled pawns taking and taken, at an end of their file's
    // span and inside it
    "4k3/8/3p4/1p1p1p2/2P1Pn2/2P1P3/4P3/4K3 w - - 0 1",
};

// Walks the legal tree; after each make the position must agree with a
// recomputation, after each unmake with the copy taken before.
void walk(Position& pos, int depth, int& checked) {
  pos.saveScores();
  const Position before = pos;
  ASSERT_TRUE(pos.isConsistent());
  pos.makeNullMove();
  pos.unmakeNullMove();
  ASSERT_EQ(pos.currentRecord().to, NULL_MOVE_MARK);
  pos.currentRecord().to = before.currentRecord().to;
  ASSERT_TRUE(samePosition(before, pos)) << "null move";
  if (depth == 0) return;
  for (Move m : pseudoLegalMoves(pos)) {
    std::string text = coordinates(pos, m);
    bool legal = playLegal(pos, m);
    if (legal) {
      ASSERT_TRUE(pos.isConsistent()) << "after " << text << " from " << pos.fenString();
      walk(pos, depth - 1, checked);
      checked++;
      pos.unmakeMove(m);
    }
    ASSERT_TRUE(samePosition(before, pos)) << "after unmaking " << text;
  }
}

}  // namespace

TEST(MakeUnmake, RestoresEverythingInTrickyPositions) {
  for (const char* fen : trickyPositions) {
    SCOPED_TRACE(fen);
    Position pos;
    setFen(pos, fen);
    int checked = 0;
    walk(pos, 3, checked);
    EXPECT_GT(checked, 0);
  }
}

TEST(MakeUnmake, BuiltInStartKeepsListOrderThroughMoves) {
  Position pos;
  pos.resetBoard();
  pos.refreshHashKey();
  pos.recomputeScores();
  int checked = 0;
  walk(pos, 3, checked);
  EXPECT_EQ(checked, 20 + 400 + 8902);
}

struct MoveCase {
  const char* fen;
  const char* move;
  int castle;           // rights after the move
  int epFile;           // en-passant file after the move
  int reversibleCount;  // clock after the move
};

// The clock is the fifty-move count: only a capture or a pawn move starts it
// again; castling and the king and rook moves that cost a right do not.
TEST(MakeMove, RightsEnPassantAndClock) {
  const MoveCase cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 5 1", "e2e4", 15, 0, 0},
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 7 1", "e2e4", 0, 5, 0},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 1", "e1g1", 12, 0, 4},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 1", "e1c1", 12, 0, 4},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 1", "e8g8", 3, 0, 4},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 1", "a1a8", 1 + 4, 0, 0},
      // a plain capture drops the en-passant file it finds
      {"4k3/8/8/3pP3/8/8/8/3QK3 w - d6 5 1", "d1d5", 0, 0, 0},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 1", "h8h7", 1 + 2 + 8, 0, 4},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 1", "h1h2", 2 + 4 + 8, 0, 4},
      {"r3k2r/8/8/8/8/8/8/R2QK2R w KQkq - 3 1", "d1d4", 15, 0, 4},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 1", "e1e2", 12, 0, 4},
      {"4k3/8/8/8/8/8/8/4K2R w - - 3 1", "e1d1", 0, 0, 4},
      {"4k3/8/8/8/8/8/8/4K2R w - - 3 1", "h1h5", 0, 0, 4},
      {"4k3/8/8/8/8/8/8/4K2R w K - 90 75", "h1h2", 0, 0, 91},
      {"r3k2r/1P6/8/8/8/8/8/4K3 w kq - 3 1", "b7a8q", 4, 0, 0},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 9 1", "a7a8n", 0, 0, 0},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 9 1", "e4d5", 0, 0, 0},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 9 1", "e5d6", 0, 0, 0},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 9 1", "e2e3", 0, 0, 0},
      // at its top the count stays there instead of wrapping to 0
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 65534 1", "e1e2", 0, 0, 65535},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 65535 1", "a1a2", 0, 0, 65535},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 65535 1", "e1d1", 0, 0, 65535},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 65535 1", "e1g1", 12, 0, 65535},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    Position pos;
    setFen(pos, c.fen);
    const Position before = pos;
    Move m = findMove(pos, c.move);
    ASSERT_FALSE(isNoMove(m));
    pos.saveScores();
    pos.makeMove(m);
    EXPECT_EQ(pos.currentRecord().castle, c.castle);
    EXPECT_EQ(pos.currentRecord().epFile, c.epFile);
    EXPECT_EQ(pos.reversibleCount, c.reversibleCount);
    EXPECT_EQ(pos.hashKey, pos.computeHashKey());
    pos.unmakeMove(m);
    EXPECT_TRUE(samePosition(before, pos));
  }
}

TEST(MakeMove, CastlingMovesTheRookInItsOwnSlot) {
  Position pos;
  setFen(pos, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  Move castle = findMove(pos, "e1g1");
  ASSERT_EQ(moveFlags(castle), FLAG_CASTLE_KING);
  const PieceList& white = pos.pieceList[WHITE];
  int rookSlot = 0;
  for (int s = white.head(); s != 0; s = white.next[s]) {
    if (white.square[s] == H1) rookSlot = s;
  }
  pos.saveScores();
  pos.makeMove(castle);
  EXPECT_EQ(pos.board[F1], WHITE_ROOK);
  EXPECT_EQ(pos.board[H1], EMPTY);
  EXPECT_EQ(pos.board[G1], WHITE_KING);
  EXPECT_EQ(white.square[rookSlot], F1);
  EXPECT_EQ(pos.currentRecord().rookSlot, rookSlot);
  EXPECT_EQ(pos.kingSquare(WHITE), G1);
  pos.unmakeMove(castle);
  EXPECT_EQ(pos.board[H1], WHITE_ROOK);
  EXPECT_EQ(white.square[rookSlot], H1);
  EXPECT_EQ(pos.kingSquare(WHITE), E1);
}

TEST(MakeMove, PromotionGoesRightAfterTheKingAndBack) {
  Position pos;
  setFen(pos, "4k3/1P6/8/8/8/8/8/Q3K3 w - - 0 1");
  const Position before = pos;
  Move m = findMove(pos, "b7b8n");
  int slot = moveSlot(m);
  pos.saveScores();
  pos.makeMove(m);
  const PieceList& list = pos.pieceList[WHITE];
  EXPECT_EQ(list.next[list.head()], slot);  // before the queen
  EXPECT_EQ(pos.board[B8], WHITE_KNIGHT);
  EXPECT_EQ(pos.materialWeight[WHITE], before.materialWeight[WHITE] + 3);
  pos.unmakeMove(m);
  EXPECT_TRUE(samePosition(before, pos));
}

TEST(MakeMove, EnPassantRemovesTheVictimEverywhere) {
  Position pos;
  setFen(pos, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  const Position before = pos;
  Move m = findMove(pos, "e5d6");
  ASSERT_EQ(moveFlags(m), FLAG_EN_PASSANT);
  pos.saveScores();
  pos.makeMove(m);
  EXPECT_EQ(pos.board[D5], EMPTY);
  EXPECT_EQ(pos.pieceCount[BLACK], 1);
  EXPECT_EQ(pos.materialWeight[BLACK], 0);
  EXPECT_EQ(pos.pieceList[BLACK].count, 1);
  EXPECT_EQ(pos.pawnFront[3 + 1][BLACK], 0);  // d-file: no Black pawn left
  EXPECT_EQ(pos.pawnFront[3 + 1][WHITE], 5);
  EXPECT_EQ(pos.pawnFront[4 + 1][WHITE], 0);  // e-file emptied
  pos.unmakeMove(m);
  EXPECT_TRUE(samePosition(before, pos));
}

TEST(NullMove, FlipsSideAndKeyAndMarksTheRecord) {
  Position pos;
  setFen(pos, "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  const Position before = pos;
  uint64_t key = pos.hashKey;
  pos.makeNullMove();
  EXPECT_EQ(pos.wtm, BLACK);
  EXPECT_EQ(pos.ply, 1);
  EXPECT_EQ(pos.hashKey, ~key);
  EXPECT_EQ(pos.keyHistory[100 + pos.ply], ~key);
  EXPECT_EQ(pos.hashKey, pos.computeHashKey());
  pos.unmakeNullMove();
  EXPECT_EQ(pos.wtm, WHITE);
  EXPECT_EQ(pos.ply, 0);
  EXPECT_EQ(pos.hashKey, key);
  EXPECT_EQ(pos.currentRecord().to, NULL_MOVE_MARK);
  pos.currentRecord().to = 0;
  EXPECT_TRUE(samePosition(before, pos));
}

// The search's null move keeps the fifty-move count, starts the look back
// of the repetition test at the position after it, and its undo (nested, as
// in the tree) puts back exactly what was there.
TEST(NullMove, SearchNullMoveKeepsTheCountAndMovesTheRepetitionFloor) {
  Position pos;
  setFen(pos, "4k3/8/8/8/3pP3/8/8/R3K3 b - e3 40 1");
  const Position before = pos;
  pos.saveScores();
  const NullMoveUndo outer = pos.makeSearchNullMove();
  EXPECT_EQ(pos.reversibleCount, 40);
  EXPECT_EQ(pos.repetitionFloor, 1);
  EXPECT_EQ(pos.hashKey, pos.computeHashKey());
  Move m = findMove(pos, "a1a2");
  pos.saveScores();
  pos.makeMove(m);
  pos.saveScores();
  const NullMoveUndo inner = pos.makeSearchNullMove();
  EXPECT_EQ(pos.reversibleCount, 41);
  EXPECT_EQ(pos.repetitionFloor, 3);
  pos.unmakeSearchNullMove(inner);
  EXPECT_EQ(pos.repetitionFloor, 1);
  pos.unmakeMove(m);
  pos.unmakeSearchNullMove(outer);
  EXPECT_TRUE(samePosition(before, pos));
}
