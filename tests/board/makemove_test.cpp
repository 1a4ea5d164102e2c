// Make and unmake: every move of tricky positions is made and taken back
// with the full position compared, and the incremental key and scores are
// checked against a recomputation after every make.
#include <gtest/gtest.h>

#include "board/consistency.h"
#include "board/rules_helpers.h"
#include "search/records.h"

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
// recomputation, after each unmake with the snapshot taken before.
void walk(int depth, int& checked) {
  saveScores();
  Snapshot before = Snapshot::take();
  ASSERT_TRUE(positionIsConsistent());
  makeNullMove();
  unmakeNullMove();
  ASSERT_EQ(plyStack[ply + PLY_STACK_BASE].to, NULL_MOVE_MARK);
  plyStack[ply + PLY_STACK_BASE].to = before.records[ply + PLY_STACK_BASE].to;
  ASSERT_EQ(Snapshot::take().differenceFrom(before), "") << "null move";
  if (depth == 0) return;
  for (Move m : pseudoLegalMoves()) {
    std::string text = coordinates(m);
    bool legal = playLegal(m);
    if (legal) {
      ASSERT_TRUE(positionIsConsistent()) << "after " << text << " from " << fenString();
      walk(depth - 1, checked);
      checked++;
      unmakeMove(m);
    }
    ASSERT_EQ(Snapshot::take().differenceFrom(before), "") << "after unmaking " << text;
  }
}

}  // namespace

TEST(MakeUnmake, RestoresEverythingInTrickyPositions) {
  for (const char* fen : trickyPositions) {
    SCOPED_TRACE(fen);
    setFen(fen);
    int checked = 0;
    walk(3, checked);
    EXPECT_GT(checked, 0);
  }
}

TEST(MakeUnmake, BuiltInStartKeepsListOrderThroughMoves) {
  resetBoard();
  hashKey = computeHashKey();
  recomputeScores();
  int checked = 0;
  walk(3, checked);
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
    setFen(c.fen);
    Snapshot before = Snapshot::take();
    Move m = findMove(c.move);
    ASSERT_FALSE(isNoMove(m));
    saveScores();
    makeMove(m);
    EXPECT_EQ(currentRecord().castle, c.castle);
    EXPECT_EQ(currentRecord().epFile, c.epFile);
    EXPECT_EQ(reversibleCount, c.reversibleCount);
    EXPECT_EQ(hashKey, computeHashKey());
    unmakeMove(m);
    EXPECT_EQ(Snapshot::take().differenceFrom(before), "");
  }
}

TEST(MakeMove, CastlingMovesTheRookInItsOwnSlot) {
  setFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  Move castle = findMove("e1g1");
  ASSERT_EQ(moveFlags(castle), FLAG_CASTLE_KING);
  int rookSlot = 0;
  for (int s = pieceList[WHITE].head(); s != 0; s = pieceList[WHITE].next[s]) {
    if (pieceList[WHITE].square[s] == H1) rookSlot = s;
  }
  saveScores();
  makeMove(castle);
  EXPECT_EQ(board[F1], WHITE_ROOK);
  EXPECT_EQ(board[H1], EMPTY);
  EXPECT_EQ(board[G1], WHITE_KING);
  EXPECT_EQ(pieceList[WHITE].square[rookSlot], F1);
  EXPECT_EQ(currentRecord().rookSlot, rookSlot);
  unmakeMove(castle);
  EXPECT_EQ(board[H1], WHITE_ROOK);
  EXPECT_EQ(pieceList[WHITE].square[rookSlot], H1);
}

TEST(MakeMove, PromotionGoesRightAfterTheKingAndBack) {
  setFen("4k3/1P6/8/8/8/8/8/Q3K3 w - - 0 1");
  Snapshot before = Snapshot::take();
  Move m = findMove("b7b8n");
  int slot = moveSlot(m);
  saveScores();
  makeMove(m);
  const PieceList& list = pieceList[WHITE];
  EXPECT_EQ(list.next[list.head()], slot);  // before the queen
  EXPECT_EQ(board[B8], WHITE_KNIGHT);
  EXPECT_EQ(materialWeight[WHITE], before.materialWeight[WHITE] + 3);
  unmakeMove(m);
  EXPECT_EQ(Snapshot::take().differenceFrom(before), "");
}

TEST(MakeMove, EnPassantRemovesTheVictimEverywhere) {
  setFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  Snapshot before = Snapshot::take();
  Move m = findMove("e5d6");
  ASSERT_EQ(moveFlags(m), FLAG_EN_PASSANT);
  saveScores();
  makeMove(m);
  EXPECT_EQ(board[D5], EMPTY);
  EXPECT_EQ(pieceCount[BLACK], 1);
  EXPECT_EQ(materialWeight[BLACK], 0);
  EXPECT_EQ(pieceList[BLACK].count, 1);
  EXPECT_EQ(pawnFront[3 + 1][BLACK], 0);  // d-file: no Black pawn left
  EXPECT_EQ(pawnFront[3 + 1][WHITE], 5);
  EXPECT_EQ(pawnFront[4 + 1][WHITE], 0);  // e-file emptied
  unmakeMove(m);
  EXPECT_EQ(Snapshot::take().differenceFrom(before), "");
}

TEST(NullMove, FlipsSideAndKeyAndMarksTheRecord) {
  setFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  uint64_t key = hashKey;
  makeNullMove();
  EXPECT_EQ(wtm, BLACK);
  EXPECT_EQ(ply, 1);
  EXPECT_EQ(hashKey, ~key);
  EXPECT_EQ(keyHistory[100 + ply], ~key);
  EXPECT_EQ(hashKey, computeHashKey());
  unmakeNullMove();
  EXPECT_EQ(wtm, WHITE);
  EXPECT_EQ(ply, 0);
  EXPECT_EQ(hashKey, key);
  EXPECT_EQ(currentRecord().to, NULL_MOVE_MARK);
  currentRecord().to = 0;
}

// The search's null move keeps the fifty-move count, starts the look back
// of the repetition test at the position after it, and its undo (nested, as
// in the tree) puts back exactly what was there.
TEST(NullMove, SearchNullMoveKeepsTheCountAndMovesTheRepetitionFloor) {
  setFen("4k3/8/8/8/3pP3/8/8/R3K3 b - e3 40 1");
  Snapshot before = Snapshot::take();
  saveScores();
  const NullMoveUndo outer = makeSearchNullMove();
  EXPECT_EQ(reversibleCount, 40);
  EXPECT_EQ(repetitionFloor, 1);
  EXPECT_EQ(hashKey, computeHashKey());
  Move m = findMove("a1a2");
  saveScores();
  makeMove(m);
  saveScores();
  const NullMoveUndo inner = makeSearchNullMove();
  EXPECT_EQ(reversibleCount, 41);
  EXPECT_EQ(repetitionFloor, 3);
  unmakeSearchNullMove(inner);
  EXPECT_EQ(repetitionFloor, 1);
  unmakeMove(m);
  unmakeSearchNullMove(outer);
  EXPECT_EQ(Snapshot::take().differenceFrom(before), "");
}
