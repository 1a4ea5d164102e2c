// The move picker: every pseudo-legal move exactly once, with or without a
// hash move, best first; and the plausibility test of stored moves.
#include "search/picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/position.h"
#include "search/capturepicker.h"
#include "search/worker.h"

namespace {

// Checks the order and completeness of the moves the worker hands out, taking the position's own
// generator as the reference. The tests set up a position, draw moves one at a time from nextMove
// or nextCapture, and compare them with the generated list, either in order or as sorted values
// without their scores. Others pass hand-encoded moves to isHashMoveValid, the test a stored move
// must pass before it is played unseen. The positions cover castling, en passant, promotions and
// checks; the last has two bare kings, so its capture list is empty.
const char* const PICKER_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "8/1P4k1/8/8/8/8/5Kp1/7R b - - 0 1",
    "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
};

// Drops the top byte, which holds the ordering score. The same move may carry 255 from the picker
// as hash move and another value from the generator, and still has to compare equal.
uint32_t identity(Move m) { return m & 0x00FFFFFFu; }

// Sorted but not made unique, so a move handed out twice makes the comparison fail just as a lost
// one does.
std::vector<uint32_t> sortedIdentities(const std::vector<Move>& moves) {
  std::vector<uint32_t> ids;
  for (Move m : moves) ids.push_back(identity(m));
  std::sort(ids.begin(), ids.end());
  return ids;
}

class Picker : public ::testing::Test {
 protected:
  std::vector<Move> generated(bool capturesOnly) {
    Move list[MAX_MOVES];
    int n = capturesOnly ? pos.generateCaptures(list) : pos.generateMoves(list);
    return std::vector<Move>(list, list + n);
  }

  // Drives nextMove as a search loop would. The picker changes count and flag through references:
  // count starts as a marker greater than any index used and becomes the real number of moves once
  // the list is generated, which ends the loop.
  std::vector<Move> pickAll(const HashEntry* entry, bool hashMove, bool capturesOnly) {
    Move list[MAX_MOVES];
    int count = PICKER_NOT_GENERATED;
    bool flag = hashMove;
    std::vector<Move> out;
    for (int index = 0; index < count; index++) {
      Move m = worker.nextMove(list, index, count, flag, entry, pos.wtm, capturesOnly);
      // With nothing to hand out the call sets count to 0, and what it returned is no move, so it
      // must not be kept.
      if (count == 0) break;
      out.push_back(m);
    }
    return out;
  }

  // Follows the linked list of living pieces from its head in next[0]; index 0 also ends the
  // chain. So 0 can mean "no such piece", and a captured piece is not found even if its old slot
  // still holds a square.
  int slotOf(int side, int sq) const {
    const PieceList& list = pos.pieceList[side];
    for (int s = list.next[0]; s != 0; s = list.next[s])
      if (list.square[s] == sq) return s;
    return 0;
  }

  Worker worker{0};
  // Declared after worker because it refers into it. Setting up pos thus sets up the very board
  // the picker works on.
  Position& pos = worker.pos;
};

TEST_F(Picker, WithoutHashMoveEveryMoveComesOnceBestFirst) {
  for (const char* fen : PICKER_POSITIONS) {
    ASSERT_TRUE(pos.setPosition(fen)) << fen;
    std::vector<Move> picked = pickAll(nullptr, false, false);
    EXPECT_EQ(sortedIdentities(picked), sortedIdentities(generated(false))) << fen;
    // Neighbours may be equal: moves with the same score have no prescribed order here.
    for (size_t i = 1; i < picked.size(); i++)
      EXPECT_GE(moveScore(picked[i - 1]), moveScore(picked[i])) << fen << " at " << i;
  }
}

TEST_F(Picker, HashMoveComesFirstAndNeverTwice) {
  for (const char* fen : PICKER_POSITIONS) {
    ASSERT_TRUE(pos.setPosition(fen)) << fen;
    std::vector<Move> all = generated(false);
    // Takes each generated move in turn as the hash move, so castling, en passant and promotions
    // also pass through the validity test and must be accepted there.
    for (Move hashMove : all) {
      HashEntry entry{};
      entry.move = withScore(hashMove, 0x5A);  // a stale score byte must not matter
      std::vector<Move> picked = pickAll(&entry, true, false);
      ASSERT_FALSE(picked.empty()) << fen;
      EXPECT_TRUE(sameMove(picked[0], hashMove)) << fen << " " << pos.moveText(hashMove, pos.wtm);
      EXPECT_EQ(moveScore(picked[0]), 255) << fen;
      EXPECT_EQ(sortedIdentities(picked), sortedIdentities(all))
          << fen << " " << pos.moveText(hashMove, pos.wtm);
    }
  }
}

// The child searches may overwrite the entry before the picker comes back
// for index 1; the move it handed out first must still be the one held back.
TEST_F(Picker, HashMoveHeldBackEvenIfTheEntryChanges) {
  ASSERT_TRUE(pos.setPosition(PICKER_POSITIONS[1]));
  std::vector<Move> all = generated(false);
  HashEntry entry{};
  entry.move = all[5];
  Move list[MAX_MOVES];
  int count = PICKER_NOT_GENERATED;
  bool flag = true;
  std::vector<Move> picked{worker.nextMove(list, 0, count, flag, &entry, pos.wtm, false)};
  // If the picker read the entry again at index 1, it would hold back all[9] and hand out all[5] a
  // second time. The number of moves would still be right, so only the comparison of the moves
  // themselves can tell.
  entry.move = all[9];
  for (int index = 1; index < count; index++) {
    Move m = worker.nextMove(list, index, count, flag, &entry, pos.wtm, false);
    if (count == 0) break;
    picked.push_back(m);
  }
  EXPECT_EQ(sortedIdentities(picked), sortedIdentities(all));
}

TEST_F(Picker, RefusedHashMoveFallsBackToGeneration) {
  ASSERT_TRUE(pos.setPosition(PICKER_POSITIONS[0]));
  HashEntry entry{};
  entry.move = encodeMove(E5, slotOf(WHITE, E2), 0);  // e2 to e5 is no pawn move
  Move list[MAX_MOVES];
  int count = PICKER_NOT_GENERATED;
  bool flag = true;
  Move first = worker.nextMove(list, 0, count, flag, &entry, pos.wtm, false);
  // The flag must be cleared, or later calls would take index 0 for a hash move already played and
  // hold a move back. The 20 are the moves of the initial position: 16 by pawns and 4 by knights.
  EXPECT_FALSE(flag);
  EXPECT_EQ(count, 20);
  EXPECT_EQ(identity(first), identity(pickAll(nullptr, false, false)[0]));
}

TEST_F(Picker, CapturesOnlyFollowsTheSortedCaptureList) {
  for (const char* fen : PICKER_POSITIONS) {
    ASSERT_TRUE(pos.setPosition(fen)) << fen;
    std::vector<Move> picked = pickAll(nullptr, false, true);
    std::vector<Move> captures = generated(true);
    ASSERT_EQ(picked.size(), captures.size()) << fen;
    // the exchange tie-break may swap the first two, nothing else moves
    for (size_t i = 2; i < picked.size(); i++) EXPECT_EQ(picked[i], captures[i]) << fen;
    EXPECT_EQ(sortedIdentities(picked), sortedIdentities(captures)) << fen;
    // Quiet promotions to a queen belong to this list as well, but those to a lesser piece do not.
    for (Move m : picked) EXPECT_TRUE(isCapture(m) || movePromo(m) == PROMO_QUEEN) << fen;
  }
}

TEST_F(Picker, NoCapturesGivesCountZero) {
  ASSERT_TRUE(pos.setPosition("k7/P7/K7/8/8/8/8/8 w - - 0 1"));  // the pawn is blocked, nothing to take
  Move list[MAX_MOVES];
  int count = PICKER_NOT_GENERATED;
  bool flag = false;
  // The returned value is ignored on purpose: with no captures, count is the only answer a caller
  // may use.
  worker.nextMove(list, 0, count, flag, nullptr, pos.wtm, true);
  EXPECT_EQ(count, 0);
}

// One board for many cases: the b7 pawn can promote on b8 or by taking on a8, e5 can take d5 en
// passant, c3 blocks the c2 pawn, the a2 pawn shuts in the a1 rook, the h-file is open from rook
// to rook, and both sides may castle on both wings.
const char* const VALIDATION_FEN = "r3k2r/1P6/8/3pP3/8/2p5/P1PN4/R3K2R w KQkq d6 0 1";

// The validity test may also rewrite the move it accepts. Flags that mean nothing for the piece
// are dropped, as with the knight's castling bit, and a rook capture marked en passant becomes a
// plain capture. Without this, making the move would act on a false flag.
TEST_F(Picker, StoredMovesArePlausibleOnlyWhenTheyFitThePosition) {
  struct Case {
    const char* what;
    const char* fen;  // nullptr: VALIDATION_FEN
    int from, to, flags;
    bool valid;
    int flagsAfter;  // flag byte of the accepted copy
  } cases[] = {
      {"pawn push", nullptr, A2, A3, 0, true, 0},
      {"pawn double step", nullptr, A2, A4, 0, true, 0},
      {"pawn push onto a piece", nullptr, C2, C3, 0, false, 0},
      {"pawn double step off the start rank", nullptr, E5, E7, 0, false, 0},
      {"pawn capture of nothing", nullptr, C2, B3, FLAG_CAPTURE, false, 0},
      {"pawn push carrying a castling flag", nullptr, A2, A3, FLAG_CASTLE_KING, false, 0},
      {"en passant", nullptr, E5, D6, FLAG_EN_PASSANT, true, FLAG_EN_PASSANT},
      {"en passant to the wrong file", nullptr, E5, F6, FLAG_EN_PASSANT, false, 0},
      {"en passant with no en-passant file", "r3k2r/1P6/8/3pP3/8/2p5/P1PN4/R3K2R w KQkq - 0 1", E5, D6,
       FLAG_EN_PASSANT, false, 0},
      {"reaching the last rank without promoting", nullptr, B7, B8, 0, false, 0},
      {"promotion", nullptr, B7, B8, PROMO_QUEEN, true, PROMO_QUEEN},
      {"promotion with capture", nullptr, B7, A8, FLAG_CAPTURE | PROMO_KNIGHT, true,
       FLAG_CAPTURE | PROMO_KNIGHT},
      {"promotion value out of range", nullptr, B7, B8, 5, false, 0},
      {"promotion off the seventh rank", nullptr, A2, A3, PROMO_ROOK, false, 0},
      {"knight move", nullptr, D2, B3, 0, true, 0},
      {"knight move with a stray castling bit", nullptr, D2, C4, FLAG_CASTLE_KING, true, 0},
      {"knight off its pattern", nullptr, D2, D4, 0, false, 0},
      {"capture flag on an empty square", nullptr, D2, C4, FLAG_CAPTURE, false, 0},
      {"quiet move onto an enemy", nullptr, H1, H8, 0, false, 0},
      {"rook capture", nullptr, H1, H8, FLAG_CAPTURE, true, FLAG_CAPTURE},
      {"rook capture flagged en passant", nullptr, H1, H8, FLAG_EN_PASSANT, true, FLAG_CAPTURE},
      {"rook through its own pawn", nullptr, A1, A3, 0, false, 0},
      {"rook onto its own piece", nullptr, A1, A2, FLAG_CAPTURE, false, 0},
      {"rook along a clear rank", nullptr, A1, D1, 0, true, 0},
      {"non-pawn with promotion bits", nullptr, A1, B1, PROMO_QUEEN, false, 0},
      {"king step", nullptr, E1, F1, 0, true, 0},
      {"king two ranks", nullptr, E1, E3, 0, false, 0},
      {"castling king side", nullptr, E1, G1, FLAG_CASTLE_KING, true, FLAG_CASTLE_KING},
      {"castling queen side", nullptr, E1, C1, FLAG_CASTLE_QUEEN, true, FLAG_CASTLE_QUEEN},
      {"castling flag of the other wing", nullptr, E1, C1, FLAG_CASTLE_KING, false, 0},
      {"castling without the right", "r3k2r/1P6/8/3pP3/8/2p5/P1PN4/R3K2R w Qkq - 0 1", E1, G1,
       FLAG_CASTLE_KING, false, 0},
      {"castling over a piece", "r3k2r/1P6/8/3pP3/8/2p5/P1PN4/R3KB1R w KQkq - 0 1", E1, G1, FLAG_CASTLE_KING,
       false, 0},
      {"black castling", "r3k2r/1P6/8/3pP3/8/2p5/P1PN4/R3K2R b KQkq - 0 1", E8, G8, FLAG_CASTLE_KING, true,
       FLAG_CASTLE_KING},
      {"black pawn push", "r3k2r/1P6/8/3pP3/8/2p5/P1PN4/R3K2R b KQkq - 0 1", D5, D4, 0, true, 0},
      {"black pawn backwards", "r3k2r/1P6/8/3pP3/8/2p5/P1PN4/R3K2R b KQkq - 0 1", D5, D6, 0, false, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(pos.setPosition(c.fen ? c.fen : VALIDATION_FEN)) << c.what;
    int slot = slotOf(pos.wtm, c.from);
    // Slot 0 would be refused for its own reason, and a case expected to fail would then pass
    // without testing what it names.
    ASSERT_NE(slot, 0) << c.what;
    Move m = encodeMove(c.to, slot, c.flags);
    EXPECT_EQ(worker.isHashMoveValid(m, pos.wtm), c.valid) << c.what;
    if (c.valid) {
      EXPECT_EQ(moveFlags(m), c.flagsAfter) << c.what;
    }
  }
}

TEST_F(Picker, StoredMovesWithoutALivePieceAreRefused) {
  ASSERT_TRUE(pos.setPosition(VALIDATION_FEN));
  // Looked up before the capture, since slotOf can't find the rook once it is unlinked.
  int rookSlot = slotOf(BLACK, H8);
  Move capture = encodeMove(H8, slotOf(WHITE, H1), FLAG_CAPTURE);
  pos.makeMove(capture);  // Black's rook on h8 is gone, its slot unlinked
  Move m = encodeMove(H7, rookSlot, 0);
  EXPECT_FALSE(worker.isHashMoveValid(m, BLACK));
  pos.unmakeMove(capture);
  // Encoded afresh because the check may alter its argument. The same slot number is valid again
  // after unmakeMove, which shows that the refusal above came from the missing piece and not from
  // the move to h7.
  m = encodeMove(H7, rookSlot, 0);
  EXPECT_TRUE(worker.isHashMoveValid(m, BLACK));

  struct Case {
    const char* what;
    Move move;
  } cases[] = {
      {"the no-move marker", NO_MOVE},
      {"slot 0", encodeMove(A3, 0, 0)},
      {"a slot past the list", encodeMove(A3, 40, 0)},
      {"a to-square off the board", encodeMove(0x08, slotOf(WHITE, A1), 0)},
      {"the from-square itself", encodeMove(A1, slotOf(WHITE, A1), 0)},
  };
  for (const Case& c : cases) {
    // The check takes a reference it may write to, and the table's entries are const here.
    Move copy = c.move;
    EXPECT_FALSE(worker.isHashMoveValid(copy, WHITE)) << c.what;
  }
}

}  // namespace

// A stored move from another position (a table-key collision) must not
// bring in a castle the generator would refuse here: the legality test after
// the move looks at the king's new square only, so out of check and across an
// attacked square would both be searched.
TEST_F(Picker, StoredCastlingIsValidExactlyWhenTheGeneratorMakesIt) {
  // The cases go in pairs where they can: the same attacker forbids one wing and leaves the other
  // open, so a test that refused castling altogether would fail too. The rook on b8 marks the
  // limit: b1 may be attacked, as the king goes only from e1 over d1 to c1, but it may not be
  // occupied, as the rook has to pass it.
  struct Case {
    const char* what;
    const char* fen;
    int from, to, flags;
    bool valid;
    bool chess960 = false;
  } cases[] = {
      {"out of check by a bishop on b4", "4k3/8/8/8/1b6/8/8/4K2R w K - 0 1", E1, G1, FLAG_CASTLE_KING, false},
      {"across f8, covered by a knight on g6", "r3k2r/8/6N1/8/8/8/8/4K3 b kq - 0 1", E8, G8, FLAG_CASTLE_KING,
       false},
      {"the other wing, clear of the knight", "r3k2r/8/6N1/8/8/8/8/4K3 b kq - 0 1", E8, C8, FLAG_CASTLE_QUEEN,
       true},
      {"across f1, covered by a rook on f2", "4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", E1, G1, FLAG_CASTLE_KING,
       false},
      {"into check on g1", "4k3/8/8/8/8/8/6r1/R3K2R w KQ - 0 1", E1, G1, FLAG_CASTLE_KING, false},
      {"the long way while g1 is covered", "4k3/8/8/8/8/8/6r1/R3K2R w KQ - 0 1", E1, C1, FLAG_CASTLE_QUEEN,
       true},
      {"across d1, covered by a rook on d8", "3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", E1, C1, FLAG_CASTLE_QUEEN,
       false},
      {"with only b1 covered, which the king never crosses", "1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", E1, C1,
       FLAG_CASTLE_QUEEN, true},
      {"the long way past a knight on b1", "4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", E1, C1, FLAG_CASTLE_QUEEN,
       false},
      {"the short way beside that knight", "4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", E1, G1, FLAG_CASTLE_KING,
       true},
      // Chess960: a king that stays on its target, one that lands on its
      // own rook, and the tests the generator makes of them
      {"960: the king already on g1", "1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", G1, G1, FLAG_CASTLE_KING, true,
       true},
      {"960: from g1 to c1 with the rook from b1", "1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", G1, C1,
       FLAG_CASTLE_QUEEN, true, true},
      {"960: onto the rook on g1", "4k3/8/8/8/8/8/8/3R1KR1 w GD - 0 1", F1, G1, FLAG_CASTLE_KING, true, true},
      {"960: the right of the g1 rook gone", "4k3/8/8/8/8/8/8/3R1KR1 w D - 0 1", F1, G1, FLAG_CASTLE_KING,
       false, true},
      {"960: the b1 rook shields c1 from a queen on a1", "4k3/8/8/8/8/8/8/qRK5 w B - 0 1", C1, C1,
       FLAG_CASTLE_QUEEN, false, true},
      {"960: across e1, covered by a bishop", "4k3/8/8/8/1b6/8/8/1K5R w H - 0 1", B1, G1, FLAG_CASTLE_KING,
       false, true},
      {"960: to a square that is not the target", "4k3/8/8/8/8/8/8/1K5R w H - 0 1", B1, F1, FLAG_CASTLE_KING,
       false, true},
  };
  for (const Case& c : cases) {
    // Set before the FEN is read, whose castling field may then name rook files, as in HBhb. It is
    // written for every case, so none inherits the setting of the one before.
    pos.chess960 = c.chess960;
    ASSERT_TRUE(pos.setPosition(c.fen)) << c.what;
    const Move castle = encodeMove(c.to, slotOf(pos.wtm, c.from), c.flags);
    // The check gets a copy, so that the search through the generated moves below still compares
    // with the move as encoded.
    Move checked = castle;
    EXPECT_EQ(worker.isHashMoveValid(checked, pos.wtm), c.valid) << c.what;
    const std::vector<Move> all = generated(false);
    const bool generatedHere =
        std::any_of(all.begin(), all.end(), [&](Move m) { return sameMove(m, castle); });
    // Both sides are held against the table and not just against each other, so a failure shows
    // which one is wrong, and a mistake they share doesn't pass as agreement.
    EXPECT_EQ(generatedHere, c.valid) << c.what << ": the generator disagrees";
  }
}

// The forged castles of a collision, handed to the picker in an entry: it
// falls back to the generated moves, each once.
TEST_F(Picker, ForgedCastleInTheEntryIsNeverHandedOut) {
  struct Case {
    const char* fen;
    int from, to;
  } cases[] = {
      {"4k3/8/8/8/1b6/8/8/4K2R w K - 0 1", E1, G1},
      {"r3k2r/8/6N1/8/8/8/8/4K3 b kq - 0 1", E8, G8},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(pos.setPosition(c.fen)) << c.fen;
    HashEntry entry{};
    entry.move = encodeMove(c.to, slotOf(pos.wtm, c.from), FLAG_CASTLE_KING);
    // The flag claims a hash move, as after a table hit. The picker has to refuse the castle,
    // since the bishop on b4 gives check and the knight on g6 covers f8, and then hand out the
    // generated list in full.
    const std::vector<Move> picked = pickAll(&entry, true, false);
    for (Move m : picked) EXPECT_FALSE(sameMove(m, entry.move)) << c.fen;
    EXPECT_EQ(sortedIdentities(picked), sortedIdentities(generated(false))) << c.fen;
  }
}

// The quiescence picker, which runs exchange evaluations only when a capture's
// turn comes, must hand out exactly the sequence of the sorted capture list
// with its tie-break, in positions full of equal trades, defended pieces,
// promotions and a king left en prise.
TEST_F(Picker, LazyCapturePickerKeepsTheSortedOrder) {
  // In the third position both white rooks can take a rook guarded by the other, two trades of
  // equal worth. In the fourth the sole capture is the king taking a bishop the queen defends, so
  // the exchange has to deal with a king that can be retaken.
  const char* const extra[] = {
      "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
      "2r2rk1/1b2qppp/p2bpn2/1p1n4/3P4/P1NBPN2/1P2QPPP/2RR2K1 w - - 0 16",
      "4k3/8/3r1r2/4N3/3R1R2/8/8/4K3 w - - 0 1",
      "3qk3/8/8/3b4/4K3/8/8/8 w - - 0 1",
  };
  std::vector<const char*> fens(std::begin(PICKER_POSITIONS), std::end(PICKER_POSITIONS));
  fens.insert(fens.end(), std::begin(extra), std::end(extra));
  for (const char* fen : fens) {
    ASSERT_TRUE(pos.setPosition(fen)) << fen;
    const std::vector<Move> sorted = pickAll(nullptr, false, true);
    // Holds the picker's progress between calls, so each position needs a new one. The end is told
    // by the no-move marker, not by a count as in nextMove.
    CaptureList captures;
    std::vector<Move> lazy;
    for (Move m = worker.nextCapture(captures); !isNoMove(m); m = worker.nextCapture(captures))
      lazy.push_back(m);
    // Stops here on a difference in length, because the loop below indexes both lists by the
    // length of one.
    ASSERT_EQ(lazy.size(), sorted.size()) << fen;
    for (size_t i = 0; i < sorted.size(); i++) {
      EXPECT_EQ(identity(lazy[i]), identity(sorted[i])) << fen << " at " << i;
      // bytes below 64 are never searched, so only the order above them is kept
      if (moveScore(sorted[i]) >= 64) {
        EXPECT_EQ(moveScore(lazy[i]), moveScore(sorted[i])) << fen << " at " << i;
      }
    }
  }
}
