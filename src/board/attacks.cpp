#include "board/attacks.h"

#include "board/position.h"

bool Position::isAttacked(int square, int bySide) const {
  if (bySide == BLACK) {
    if (board[square + 15] == BLACK_PAWN || board[square + 17] == BLACK_PAWN) return true;
  } else {
    if (square > 14 && board[square - 15] == WHITE_PAWN) return true;
    if (square > 16 && board[square - 17] == WHITE_PAWN) return true;
  }
  const PieceList& list = pieceList[bySide];
  for (int s = kingSlot[bySide]; s != 0; s = list.next[s]) {
    int from = list.square[s];
    int type = pieceType(board[from]);
    if (type == PAWN) return false;  // no piece follows the first pawn
    if (!(attackMask[DIFF_OFFSET + square - from] & (1 << type))) continue;
    if (!isSlider[type]) return true;
    int j = DIFF_OFFSET + from - square;
    int step = rayStep[j];
    int sq = square;
    int k = rayLength[j] - 1;
    while (k > 0 && board[sq += step] == EMPTY) k--;
    if (k == 0) return true;
  }
  return false;
}

bool Position::isLineSafe(int from, int king, LineKind lineKind) const {
  int d = rayStep[DIFF_OFFSET + king - from];
  int sq = king;
  int piece = EMPTY;
  for (int k = 0; k < 7; k++) {
    sq -= d;
    if (!onBoard(sq)) return true;
    if (board[sq] != EMPTY) {
      piece = board[sq];
      break;
    }
  }
  if (piece == makePiece(QUEEN, wtm)) return false;
  if (lineKind == ROOK_LINE) return piece != makePiece(ROOK, wtm);
  return piece != makePiece(BISHOP, wtm);
}

bool Position::isLegal(Move move, bool inCheck) const {
  int mover = wtm ^ 1;
  int king = kingSquare(mover);
  if (inCheck || pieceType(board[moveTo(move)]) == KING || isEnPassant(move)) return !isAttacked(king, wtm);
  // an ordinary move can only expose the king by vacating its from-square
  int from = currentRecord().from;
  int mask = attackMask[DIFF_OFFSET + king - from];
  if (mask & ROOK_BIT) return isLineSafe(from, king, ROOK_LINE);
  if (mask & BISHOP_BIT) return isLineSafe(from, king, BISHOP_LINE);
  return true;
}

bool Position::sideToMoveInCheck() const { return isAttacked(kingSquare(wtm), wtm ^ 1); }

// a queen, or a rook or bishop as the line asks, of side bySide is the
// first piece met from the king in steps of step
bool Position::sliderBehind(int king, int step, bool rookLine, int bySide) const {
  int sq = king + step;
  while (onBoard(sq) && board[sq] == EMPTY) sq += step;
  if (!onBoard(sq)) return false;
  const int piece = board[sq];
  if (pieceColour(piece) != bySide) return false;
  const int type = pieceType(piece);
  return type == QUEEN || type == (rookLine ? ROOK : BISHOP);
}

bool Position::lastMoveGivesCheck() const {
  if (previousRecord().to == NULL_MOVE_MARK) return sideToMoveInCheck();
  const PlyRecord& rec = currentRecord();
  const int from = rec.from, to = rec.to, mover = wtm ^ 1;
  const int piece = board[to], type = pieceType(piece);
  const int lastRank = mover == WHITE ? 7 : 0, rankBefore = mover == WHITE ? 6 : 1;
  // castling moves a rook too, en passant empties a second square and a
  // promotion brings a new piece: the full test. A Chess960 castle may move
  // the king one square or none, so there every king move that costs rights
  // takes it.
  if (type == KING
          ? (to - from == 2 || from - to == 2 || (freeCastling && rec.castle != previousRecord().castle))
          : (rankOf(to) == lastRank && rankOf(from) == rankBefore) ||
                (type == PAWN && fileOf(from) != fileOf(to) && rec.captured == EMPTY))
    return sideToMoveInCheck();
  const int king = kingSquare(wtm);
  if (type == PAWN) {
    const int ahead = mover == WHITE ? 16 : -16;
    if (king == to + ahead + 1 || king == to + ahead - 1) return true;
  } else if (type != KING && (attackMask[DIFF_OFFSET + king - to] & (1 << type)) &&
             (!isSlider[type] || isPathClear(to, king))) {
    return true;
  }
  const int line = attackMask[DIFF_OFFSET + from - king];
  if (!(line & QUEEN_BIT)) return false;
  return sliderBehind(king, rayStep[DIFF_OFFSET + from - king], line & ROOK_BIT, mover);
}
