// The board representation: the built-in start, the piece-list operations
// and the pawn-file tables.
#include <gtest/gtest.h>

#include "board/rules_helpers.h"
#include "search/records.h"

using namespace rules;

namespace {

// Follows the next links from the head. Slot 0 is the end marker, so real slots start at 1.
std::vector<std::string> listSquares(const PieceList& list) {
  std::vector<std::string> squares;
  for (int s = list.head(); s != 0; s = list.next[s]) squares.push_back(squareText(list.square[s]));
  return squares;
}

// Returns slots, not squares, and reads only tail and prev, so it catches a broken back link that
// listSquares would miss.
std::vector<int> listSlotsBackward(const PieceList& list) {
  std::vector<int> slots;
  for (int s = list.tail(); s != 0; s = list.prev[s]) slots.push_back(s);
  return slots;
}

}  // namespace

TEST(Position, BuiltInStart) {
  resetBoard();
  EXPECT_EQ(listSquares(pieceList[WHITE]),
            (std::vector<std::string>{"e1", "d1", "a1", "h1", "c1", "f1", "b1", "g1", "h2", "g2", "f2", "e2",
                                      "d2", "c2", "b2", "a2"}));
  EXPECT_EQ(listSquares(pieceList[BLACK]),
            (std::vector<std::string>{"e8", "d8", "a8", "h8", "c8", "f8", "b8", "g8", "h7", "g7", "f7", "e7",
                                      "d7", "c7", "b7", "a7"}));
  // The king comes first in the list yet sits in slot 16: list order lives in the links, not in
  // the slot numbers.
  EXPECT_EQ(kingRef[WHITE].index, 16);
  EXPECT_EQ(kingRef[WHITE].list, &pieceList[WHITE]);
  EXPECT_EQ(pieceList[WHITE].size, 16);
  EXPECT_EQ(pieceList[WHITE].count, 16);
  EXPECT_EQ(pieceList[WHITE].square[14], D1);
  EXPECT_EQ(wtm, WHITE);
  EXPECT_EQ(currentRecord().castle, CASTLE_ALL);
  for (int side = BLACK; side <= WHITE; side++) {
    EXPECT_EQ(pieceCount[side], 16);
    EXPECT_EQ(materialWeight[side], 48);
    for (int f = 1; f <= 8; f++) {
      // Ranks are counted from each side's own edge starting at 0, so the pawns of both sides
      // begin at 1.
      EXPECT_EQ(pawnRear[f][side], 1);
      EXPECT_EQ(pawnFront[f][side], 1);
    }
    // Files are numbered 1 to 8; 0 and 9 are sentinels holding the values of a file without pawns,
    // so a look at a neighbouring file needs no edge test.
    EXPECT_EQ(pawnRear[0][side], 7);
    EXPECT_EQ(pawnRear[9][side], 7);
    EXPECT_EQ(pawnFront[0][side], 0);
    EXPECT_EQ(pawnFront[9][side], 0);
  }
  for (int i = 0; i < BOARD_CELLS; i++) {
    // Cells from 120 up count as off the board here, whatever onBoard says of them.
    if (!onBoard(i) || i >= 120) {
      EXPECT_EQ(board[i], EMPTY) << i;
    }
  }
}

TEST(PieceList, LinksPushUnlinkRelinkAndMove) {
  PieceList list{};
  list.clear();
  EXPECT_EQ(list.head(), 0);
  EXPECT_EQ(list.tail(), 0);
  list.pushBack(A1);   // slot 1
  list.pushBack(B1);   // slot 2
  list.pushFront(C1);  // slot 3
  // Forward the order is 3, 1, 2: slots are numbered by the order of the pushes, whichever end
  // they go to.
  EXPECT_EQ(listSlotsBackward(list), (std::vector<int>{2, 1, 3}));
  list.unlink(1);
  EXPECT_EQ(listSlotsBackward(list), (std::vector<int>{2, 3}));
  EXPECT_EQ(list.count, 2);
  EXPECT_FALSE(list.isLinked(1));
  EXPECT_TRUE(list.isLinked(2));
  EXPECT_FALSE(list.isLinked(4));
  // relink gets only the slot number, yet slot 1 must return between 3 and 2, so unlink has to
  // leave behind what is needed to find that place.
  list.relink(1);
  EXPECT_EQ(listSlotsBackward(list), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(list.count, 3);
  // Puts slot 2 directly behind slot 3, giving 3, 2, 1 forward; the count must not change.
  list.moveAfter(2, 3);
  EXPECT_EQ(listSlotsBackward(list), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list.count, 3);
}

TEST(PieceList, AThirtyThirdPieceIsRefused) {
  PieceList list{};
  list.clear();
  // The squares repeat after eight pushes, which the list accepts; only the number of slots limits
  // it.
  for (int i = 0; i < 32; i++) list.pushBack(i % 8);
  PieceList copy = list;
  list.pushBack(H8);
  list.pushFront(H8);
  EXPECT_EQ(list.size, 32);
  EXPECT_EQ(list.count, 32);
  // Compares the whole struct, so a refused push may not touch even a link or a square before it
  // gives up.
  EXPECT_EQ(std::memcmp(&list, &copy, sizeof list), 0);
}

TEST(PieceList, SortIsStableByValue) {
  // The sort finds each piece through the board, so the board is filled by hand; resetBoard at the
  // end brings the shared state back in step.
  std::memset(board, 0, sizeof board);
  board[A1] = WHITE_KNIGHT;
  board[B1] = WHITE_KING;
  board[C1] = WHITE_PAWN;
  board[D1] = WHITE_ROOK;
  board[E1] = WHITE_KNIGHT;
  PieceList list{};
  list.clear();
  for (int sq : {A1, B1, C1, D1, E1}) list.pushBack(sq);
  list.sort(pieceValueGreater);
  EXPECT_EQ(listSquares(list), (std::vector<std::string>{"b1", "d1", "a1", "e1", "c1"}));
  // Sorting changes the links only: a1 keeps slot 1 and e1 slot 5, and the two equal knights stay
  // in the order they were pushed.
  EXPECT_EQ(listSlotsBackward(list), (std::vector<int>{3, 5, 1, 4, 2}));
  resetBoard();
}

TEST(PawnFiles, RearAndFrontPerSide) {
  setFen("4k3/p7/p7/8/1P6/1P5p/1P6/4K3 w - - 0 1");
  EXPECT_EQ(pawnRear[1][BLACK], 1);   // a7 is Black's first rank of pawns
  EXPECT_EQ(pawnFront[1][BLACK], 2);  // a6
  EXPECT_EQ(pawnRear[2][WHITE], 1);   // b2
  EXPECT_EQ(pawnFront[2][WHITE], 3);  // b4
  EXPECT_EQ(pawnRear[8][BLACK], 5);   // h3
  EXPECT_EQ(pawnFront[8][BLACK], 5);
  // A file without pawns has rear 7, above any pawn's rank, and front 0, below any.
  EXPECT_EQ(pawnRear[3][WHITE], 7);
  EXPECT_EQ(pawnFront[3][WHITE], 0);
}
