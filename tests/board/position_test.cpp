// The board representation: the built-in start, the piece-list operations,
// the pawn-file tables, and the position as a value that copies whole.
#include <gtest/gtest.h>

#include <set>

#include "board/gameboard.h"
#include "board/rules_helpers.h"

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
  // the constructor's start, and resetBoard's over a position set up before
  Position fresh;
  Position reset;
  setFen(reset, "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 4 1");
  reset.resetBoard();
  for (const Position* start : {&fresh, &reset}) {
    const Position& pos = *start;
    EXPECT_EQ(listSquares(pos.pieceList[WHITE]),
              (std::vector<std::string>{"e1", "d1", "a1", "h1", "c1", "f1", "b1", "g1", "h2", "g2", "f2",
                                        "e2", "d2", "c2", "b2", "a2"}));
    EXPECT_EQ(listSquares(pos.pieceList[BLACK]),
              (std::vector<std::string>{"e8", "d8", "a8", "h8", "c8", "f8", "b8", "g8", "h7", "g7", "f7",
                                        "e7", "d7", "c7", "b7", "a7"}));
    EXPECT_EQ(pos.kingSlot[WHITE], 16);
    EXPECT_EQ(pos.kingSlot[BLACK], 16);
    EXPECT_EQ(pos.kingSquare(WHITE), E1);
    EXPECT_EQ(pos.kingSquare(BLACK), E8);
    EXPECT_EQ(pos.pieceList[WHITE].size, 16);
    EXPECT_EQ(pos.pieceList[WHITE].count, 16);
    EXPECT_EQ(pos.pieceList[WHITE].square[14], D1);
    EXPECT_EQ(pos.wtm, WHITE);
    EXPECT_EQ(pos.ply, 0);
    EXPECT_EQ(pos.currentRecord().castle, CASTLE_ALL);
    EXPECT_EQ(pos.currentRecord().epFile, 0);
    EXPECT_EQ(pos.reversibleCount, 0);
    EXPECT_EQ(pos.repetitionFloor, NO_REPETITION_FLOOR);
    for (int side = BLACK; side <= WHITE; side++) {
      EXPECT_EQ(pos.pieceCount[side], 16);
      EXPECT_EQ(pos.materialWeight[side], 48);
      for (int f = 1; f <= 8; f++) {
        EXPECT_EQ(pos.pawnRear[f][side], 1);
        EXPECT_EQ(pos.pawnFront[f][side], 1);
      }
      EXPECT_EQ(pos.pawnRear[0][side], 7);
      EXPECT_EQ(pos.pawnRear[9][side], 7);
      EXPECT_EQ(pos.pawnFront[0][side], 0);
      EXPECT_EQ(pos.pawnFront[9][side], 0);
    }
    for (int i = 0; i < BOARD_CELLS; i++) {
      if (!onBoard(i) || i >= 120) {
        EXPECT_EQ(pos.board[i], EMPTY) << i;
      }
    }
  }
  // the constructor adds the sums, the key and the game ply count
  EXPECT_EQ(fresh.scoreOpening, 0);
  EXPECT_EQ(fresh.scoreEndgame, 0);
  EXPECT_EQ(fresh.hashKey, fresh.computeHashKey());
  EXPECT_EQ(fresh.gamePly, 0);
  EXPECT_TRUE(fresh.isConsistent());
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
  Position pos;
  std::memset(pos.board, 0, sizeof pos.board);
  pos.board[A1] = WHITE_KNIGHT;
  pos.board[B1] = WHITE_KING;
  pos.board[C1] = WHITE_PAWN;
  pos.board[D1] = WHITE_ROOK;
  pos.board[E1] = WHITE_KNIGHT;
  PieceList list{};
  list.clear();
  for (int sq : {A1, B1, C1, D1, E1}) list.pushBack(sq);
  list.sort([&pos](int a, int b) { return pos.pieceValueGreater(a, b); });
  EXPECT_EQ(listSquares(list), (std::vector<std::string>{"b1", "d1", "a1", "e1", "c1"}));
  EXPECT_EQ(listSlotsBackward(list), (std::vector<int>{3, 5, 1, 4, 2}));
}

TEST(PawnFiles, RearAndFrontPerSide) {
  Position pos;
  setFen(pos, "4k3/p7/p7/8/1P6/1P5p/1P6/4K3 w - - 0 1");
  EXPECT_EQ(pos.pawnRear[1][BLACK], 1);   // a7 is Black's first rank of pawns
  EXPECT_EQ(pos.pawnFront[1][BLACK], 2);  // a6
  EXPECT_EQ(pos.pawnRear[2][WHITE], 1);   // b2
  EXPECT_EQ(pos.pawnFront[2][WHITE], 3);  // b4
  EXPECT_EQ(pos.pawnRear[8][BLACK], 5);   // h3
  EXPECT_EQ(pos.pawnFront[8][BLACK], 5);
  EXPECT_EQ(pos.pawnRear[3][WHITE], 7);
  EXPECT_EQ(pos.pawnFront[3][WHITE], 0);
}

namespace {

// A position with something in every field: game moves played for good
// (the game ply count, the records below ply 0, the key window), then moves
// of a search on top, and a null move.
struct CopyCase {
  const char* fen;
  std::vector<const char*> gameMoves;
  std::vector<const char*> searchMoves;
  bool searchNullMove;  // the search's null move (it moves the repetition floor), or the plain one
};

const CopyCase copyCases[] = {
    // castling for good, captures, a double step that opens en passant
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
     {"e1g1", "h3g2", "f3g2"},
     {"e8c8", "a2a4"},
     true},
    // en passant taken for good, then quiet piece moves that run the clock
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
     {"e5f6", "g8f6"},
     {"g1f3", "b8c6", "f1e2"},
     false},
    // promotions onto the rook squares: rights, material and lists change
    {"r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq - 0 1", {"b7a8q", "e8d7"}, {"g7h8q", "g2h1n"}, true},
};

struct Built {
  Position atGame;  // after the game moves
  Position pos;     // after the search moves and the null move
  std::vector<Move> searchMoves;
  NullMoveUndo undo{};
  uint8_t toBeforeNull = 0;  // the plain null move leaves its mark in the record
};

void build(const CopyCase& c, Built& b) {
  Position& pos = b.pos;
  setFen(pos, c.fen);
  for (const char* text : c.gameMoves) {
    const Move m = findMove(pos, text);
    ASSERT_FALSE(isNoMove(m)) << text;
    pos.saveScores();
    ASSERT_TRUE(pos.makeGameMove(m).agrees()) << text;
  }
  pos.saveScores();
  b.atGame = pos;
  for (const char* text : c.searchMoves) {
    const Move m = findMove(pos, text);
    ASSERT_FALSE(isNoMove(m)) << text;
    ASSERT_TRUE(playLegal(pos, m)) << text;
    b.searchMoves.push_back(m);
  }
  pos.saveScores();
  b.toBeforeNull = pos.currentRecord().to;
  if (c.searchNullMove)
    b.undo = pos.makeSearchNullMove();
  else
    pos.makeNullMove();
  ASSERT_TRUE(pos.isConsistent());
}

// takes back the null move and the search moves of build
void unwind(const CopyCase& c, const Built& b, Position& pos) {
  if (c.searchNullMove) {
    pos.unmakeSearchNullMove(b.undo);
  } else {
    pos.unmakeNullMove();
    ASSERT_EQ(pos.currentRecord().to, NULL_MOVE_MARK);
    pos.currentRecord().to = b.toBeforeNull;
  }
  for (auto it = b.searchMoves.rbegin(); it != b.searchMoves.rend(); ++it) pos.unmakeMove(*it);
}

std::string topField(const std::string& name) { return name.substr(0, name.find_first_of("[.")); }

}  // namespace

// A copy is the whole position: after `a = b` every field compares equal,
// both by == and by name, the copy plays on (its king found by slot, its
// records its own) and nothing the copy does reaches the original. The
// cases hold something else than the initial position in every field, so
// a field the copy left out would show.
TEST(Position, ACopyIsCompleteAndIndependent) {
  const std::set<std::string> everyField = {
      "board",           "pieceList",       "kingSlot",     "wtm",        "plyStack",       "ply",
      "reversibleCount", "repetitionFloor", "gamePly",      "pieceCount", "materialWeight", "pawnRear",
      "pawnFront",       "scoreOpening",    "scoreEndgame", "hashKey",    "keyHistory"};
  std::set<std::string> filled;
  for (const CopyCase& c : copyCases) {
    SCOPED_TRACE(c.fen);
    Built b;
    build(c, b);
    if (::testing::Test::HasFatalFailure()) return;
    const Position& original = b.pos;
    for (const std::string& f : differingFields(original, Position{}, Scope::Whole))
      filled.insert(topField(f));

    const Position constructed = original;
    EXPECT_TRUE(constructed == original);
    EXPECT_TRUE(samePosition(original, constructed, Scope::Whole));
    Position assigned;
    assigned = original;
    EXPECT_TRUE(assigned == original);
    EXPECT_TRUE(samePosition(original, assigned, Scope::Whole));
    EXPECT_TRUE(assigned.isConsistent());
    for (int side = BLACK; side <= WHITE; side++)
      EXPECT_EQ(assigned.kingSquare(side), original.kingSquare(side));

    // the copy takes back the moves the original made and plays its own
    const Position untouched = original;
    Position copy = original;
    const uint64_t leaves = copy.perft(3);
    EXPECT_TRUE(samePosition(untouched, copy));
    unwind(c, b, copy);
    EXPECT_TRUE(samePosition(b.atGame, copy));
    EXPECT_TRUE(copy.isConsistent());
    int played = 0;
    for (Move m : pseudoLegalMoves(copy)) {
      if (!playLegal(copy, m)) continue;
      played++;
      copy.perft(2);
      const NullMoveUndo undo = copy.makeSearchNullMove();
      copy.unmakeSearchNullMove(undo);
      copy.unmakeMove(m);
    }
    EXPECT_GT(played, 0);
    EXPECT_TRUE(samePosition(b.atGame, copy));
    // a king walk on the copy: the original's king stays where it was
    copy = original;
    const int mover = copy.wtm;
    bool kingMoved = false;
    for (Move m : pseudoLegalMoves(copy)) {
      if (moveSlot(m) == copy.kingSlot[mover] && playLegal(copy, m)) {
        kingMoved = true;
        break;
      }
    }
    EXPECT_TRUE(kingMoved);
    EXPECT_NE(copy.kingSquare(mover), original.kingSquare(mover));

    EXPECT_TRUE(original == untouched);
    EXPECT_TRUE(samePosition(untouched, original, Scope::Whole));
    // and a fresh copy of the untouched original counts what the first did
    Position again = original;
    EXPECT_EQ(again.perft(3), leaves);
  }
  EXPECT_EQ(filled, everyField);
}
