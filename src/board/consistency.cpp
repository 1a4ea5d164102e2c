/*
 * Recounts from the board what is otherwise kept up move by move, and returns false at the first
 * disagreement. positionIsConsistent looks at the bare cells first, because later tests read
 * neighbouring cells past the edge, and then goes through lists, pawn tables, rights, key and
 * scores. Where a recount overwrites the live globals, the kept values are copied out before and
 * put back after, so they stay as they were even when they are wrong.
 */
#include "board/consistency.h"

#include <cstring>

#include "board/position.h"
#include "board/psqt.h"
#include "board/zobrist.h"

bool checkEveryMove = false;

namespace {

bool listIsConsistent(int side) {
  const PieceList& list = pieceList[side];
  if (kingRef[side].list != &list || kingRef[side].index != list.head()) return false;
  if (board[list.square[list.head()]] != makePiece(KING, side)) return false;
  int linked = 0, weight = 0;
  bool pawnSeen = false;
  for (int s = list.head(), last = 0; s != 0; last = s, s = list.next[s]) {
    // Slot 0 marks the end of the list. The bound on linked ends the walk if damaged links form a
    // cycle.
    if (++linked > PieceList::MAX_SLOTS || s > list.size || list.prev[s] != last) return false;
    int sq = list.square[s];
    int piece = board[sq];
    if (!onBoard(sq) || piece == EMPTY || pieceColour(piece) != side) return false;
    // isAttacked gives up at the first pawn, so a piece linked behind one would be overlooked as
    // an attacker.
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

// Move counting walks the list from its tail, so the prev links must lead through as many slots as
// the list claims to hold.
bool tailIsConsistent(int side) {
  const PieceList& list = pieceList[side];
  int walked = 0;
  for (int s = list.tail(), last = 0; s != 0; last = s, s = list.prev[s]) {
    if (++walked > PieceList::MAX_SLOTS || list.next[s] != last) return false;
  }
  return walked == list.count;
}

bool pawnTablesAreConsistent() {
  int rear[10][2], front[10][2];
  std::memcpy(rear, pawnRear, sizeof rear);
  std::memcpy(front, pawnFront, sizeof front);
  // This rebuild writes into the live tables, hence the copies above and their return below
  // whatever the comparison says.
  initPawnFiles();
  bool same =
      std::memcmp(rear, pawnRear, sizeof rear) == 0 && std::memcmp(front, pawnFront, sizeof front) == 0;
  std::memcpy(pawnRear, rear, sizeof rear);
  std::memcpy(pawnFront, front, sizeof front);
  for (int side = BLACK; side <= WHITE; side++) {
    if (rear[0][side] != 7 || rear[9][side] != 7 || front[0][side] != 0 || front[9][side] != 0) return false;
  }
  return same;
}

bool rightsAndEnPassantAreConsistent() {
  const PlyRecord& rec = currentRecord();
  int castle = rec.castle;
  if (castle & ~CASTLE_ALL) return false;
  if ((castle & (CASTLE_WK | CASTLE_WQ)) && board[E1] != WHITE_KING) return false;
  if ((castle & (CASTLE_BK | CASTLE_BQ)) && board[E8] != BLACK_KING) return false;
  if ((castle & CASTLE_WK) && board[H1] != WHITE_ROOK) return false;
  if ((castle & CASTLE_WQ) && board[A1] != WHITE_ROOK) return false;
  if ((castle & CASTLE_BK) && board[H8] != BLACK_ROOK) return false;
  if ((castle & CASTLE_BQ) && board[A8] != BLACK_ROOK) return false;
  if (rec.epFile == 0) return true;
  if (rec.epFile > 8) return false;
  // the pawn that just made its double step stands beside a pawn of the side to move
  int file = rec.epFile - 1;
  // With White to move, the black pawn stands on rank index 4: epFile 1 gives square 64. Its left
  // neighbour 63 is an off-board cell that positionIsConsistent has already found empty, so the
  // return needs no edge test.
  int sq = wtm == WHITE ? makeSquare(file, 4) : makeSquare(file, 3);
  int own = makePiece(PAWN, wtm);
  return board[sq] == makePiece(PAWN, wtm ^ 1) && (board[sq - 1] == own || board[sq + 1] == own);
}

}  // namespace

bool positionIsConsistent() {
  for (int i = 0; i < BOARD_CELLS; i++) {
    // isAttacked reads square + 15 and square + 17 without an edge test, so a stray code outside
    // the board could pass for a pawn. The i >= 120 part covers the cells above h8, whatever
    // onBoard says of them.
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
  int16_t opening = scoreOpening, endgame = scoreEndgame;
  recomputeScores();
  bool scoresMatch = opening == scoreOpening && endgame == scoreEndgame;
  scoreOpening = opening;
  scoreEndgame = endgame;
  return scoresMatch;
}
