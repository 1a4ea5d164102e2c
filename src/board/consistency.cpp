/*
 * Recounts from the board what a position keeps alongside it and reports whether the two agree.
 * isConsistent tests the cells first, then the piece lists in both directions, the pawn tables,
 * the castling and en-passant state, the hash key and the scores, and stops at the first mismatch.
 * Recounts that overwrite fields run on a copy, so the position under test is unchanged. The
 * switch only decides whether the header's assert asks for the check.
 */
#include "board/consistency.h"

#include <cstring>

#include "board/position.h"
#include "board/psqt.h"
#include "board/zobrist.h"

namespace {
bool checkAll = false;
}  // namespace

const bool& checkEveryMove = checkAll;

void setCheckEveryMove(bool on) { checkAll = on; }

// King first and pawns last is an order isAttacked relies on: it stops at the first pawn, so a
// piece linked after one would be missed as an attacker.
bool Position::listIsConsistent(int side) const {
  const PieceList& list = pieceList[side];
  if (kingSlot[side] != list.head()) return false;
  if (board[list.square[list.head()]] != makePiece(KING, side)) return false;
  int linked = 0, weight = 0;
  bool pawnSeen = false;
  for (int s = list.head(), last = 0; s != 0; last = s, s = list.next[s]) {
    // Slot 0 ends the chain. The count bounds the walk, so links that form a loop fail instead of
    // running forever.
    if (++linked > PieceList::MAX_SLOTS || s > list.size || list.prev[s] != last) return false;
    int sq = list.square[s];
    int piece = board[sq];
    if (!onBoard(sq) || piece == EMPTY || pieceColour(piece) != side) return false;
    if (pieceType(piece) == PAWN)
      pawnSeen = true;
    else if (pawnSeen)
      return false;
    weight += pieceWeight[pieceType(piece)];
  }
  int onBoardCount = 0;
  for (int sq = 0; sq < 120; sq++) {
    if (onBoard(sq) && board[sq] != EMPTY && pieceColour(board[sq]) == side) onBoardCount++;
  }
  return linked == list.count && linked == onBoardCount && linked == pieceCount[side] &&
         weight == materialWeight[side];
}

bool Position::tailIsConsistent(int side) const {
  const PieceList& list = pieceList[side];
  int walked = 0;
  for (int s = list.tail(), last = 0; s != 0; last = s, s = list.prev[s]) {
    if (++walked > PieceList::MAX_SLOTS || list.next[s] != last) return false;
  }
  return walked == list.count;
}

bool Position::pawnTablesAreConsistent() const {
  Position recounted = *this;
  recounted.initPawnFiles();
  bool same = std::memcmp(recounted.pawnRear, pawnRear, sizeof pawnRear) == 0 &&
              std::memcmp(recounted.pawnFront, pawnFront, sizeof pawnFront) == 0;
  for (int side = BLACK; side <= WHITE; side++) {
    // The copy starts with the same outer columns, so these are tested against the constants that
    // install gives them.
    if (pawnRear[0][side] != 7 || pawnRear[9][side] != 7 || pawnFront[0][side] != 0 ||
        pawnFront[9][side] != 0)
      return false;
  }
  return same;
}

bool Position::rightsAndEnPassantAreConsistent() const {
  const PlyRecord& rec = currentRecord();
  int castle = rec.castle;
  if (castle & ~CASTLE_ALL) return false;
  // each right's king on its back rank (on e but under free castling), its
  // rook on its own square and on the right side of the king
  for (int right = 0; right < 4; right++) {
    if (!(castle & (1 << right))) continue;
    const int side = right < 2 ? WHITE : BLACK, king = kingSquare(side), rook = castleRook[right];
    const int home = side == WHITE ? E1 : E8;
    if (rankOf(king) != rankOf(home) || (!freeCastling && king != home)) return false;
    if (board[rook] != makePiece(ROOK, side) || rankOf(rook) != rankOf(king)) return false;
    // Even rights are king side: with the king on e1 (4) and the rook on h1 (7), 7 < 4 is false
    // and right 0 passes.
    if ((right & 1) == 0 ? rook < king : rook > king) return false;
  }
  if (rec.epFile == 0) return true;
  if (rec.epFile > 8) return false;
  // the pawn that just made its double step stands beside a pawn of the side to move
  int file = rec.epFile - 1;
  int sq = wtm == WHITE ? makeSquare(file, 4) : makeSquare(file, 3);
  int own = makePiece(PAWN, wtm);
  // With White to move and epFile 5, sq is e5, flanked by d5 and f5. On an edge file one neighbour
  // is an off-board cell, which isConsistent has already required to be empty.
  return board[sq] == makePiece(PAWN, wtm ^ 1) && (board[sq - 1] == own || board[sq + 1] == own);
}

bool Position::isConsistent() const {
  for (int i = 0; i < BOARD_CELLS; i++) {
    if (!onBoard(i) || i >= 120) {
      if (board[i] != EMPTY) return false;
    } else if (board[i] != EMPTY && (board[i] < BLACK_KING || board[i] > WHITE_PAWN)) {
      return false;
    }
  }
  for (int side = BLACK; side <= WHITE; side++) {
    if (!listIsConsistent(side) || !tailIsConsistent(side)) return false;
  }
  if (!pawnTablesAreConsistent() || !rightsAndEnPassantAreConsistent()) return false;
  if (hashKey != computeHashKey()) return false;
  Position recounted = *this;
  recounted.recomputeScores();
  return recounted.scoreOpening == scoreOpening && recounted.scoreEndgame == scoreEndgame;
}
