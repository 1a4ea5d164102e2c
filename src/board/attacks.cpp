#include "board/attacks.h"

#include "board/position.h"

uint8_t attackMask[240];
int8_t rayStep[240];
uint8_t rayLength[240];

void initAttackTables() {
  for (int type = KING; type <= KNIGHT; type++) {
    for (int d = 0; d < dirCount[type]; d++) {
      int step = pieceDirs[type][d];
      if (!isSlider[type]) {
        attackMask[DIFF_OFFSET + step] |= uint8_t(1 << type);
        continue;
      }
      for (int k = 1; k <= 7; k++) {
        int i = DIFF_OFFSET + k * step;
        attackMask[i] |= uint8_t(1 << type);
        rayStep[i] = int8_t(step);
        rayLength[i] = uint8_t(k);
      }
    }
  }
}

bool isAttacked(int square, int bySide) {
  if (bySide == BLACK) {
    if (board[square + 15] == BLACK_PAWN || board[square + 17] == BLACK_PAWN) return true;
  } else {
    if (square > 14 && board[square - 15] == WHITE_PAWN) return true;
    if (square > 16 && board[square - 17] == WHITE_PAWN) return true;
  }
  const PieceList& list = pieceList[bySide];
  for (int s = kingRef[bySide].index; s != 0; s = list.next[s]) {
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

bool isLineSafe(int from, int kingSquare, LineKind lineKind) {
  int d = rayStep[DIFF_OFFSET + kingSquare - from];
  int sq = kingSquare;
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

bool isLegal(Move move, bool inCheck) {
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

bool sideToMoveInCheck() { return isAttacked(kingSquare(wtm), wtm ^ 1); }
