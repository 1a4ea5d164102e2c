// Attack tables over 0x88 square differences, the attack test that walks
// the attacker's piece list, and the legality test after a move is made.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "types.h"

constexpr int DIFF_OFFSET = 120;  // tables are indexed by (to - from) + 120
// attackMask bit of a type is (1 << type)
constexpr int KING_BIT = 1 << KING, QUEEN_BIT = 1 << QUEEN, ROOK_BIT = 1 << ROOK;
constexpr int BISHOP_BIT = 1 << BISHOP, KNIGHT_BIT = 1 << KNIGHT;

extern uint8_t attackMask[240];
extern int8_t rayStep[240];
extern uint8_t rayLength[240];

enum LineKind { ROOK_LINE, BISHOP_LINE };

void initAttackTables();
// inline: the exchange evaluation asks it for every sliding attacker
inline bool isPathClear(int a, int b) {
  int i = DIFF_OFFSET + b - a;
  int step = rayStep[i];
  int sq = a;
  for (int k = rayLength[i] - 1; k > 0; k--) {
    sq += step;
    if (board[sq] != EMPTY) return false;
  }
  return true;
}
bool isAttacked(int square, int bySide);
bool isLineSafe(int from, int kingSquare, LineKind lineKind);
// called right after makeMove(move); inCheck = the mover was in check before
bool isLegal(Move move, bool inCheck);
// the side to move's king is attacked
bool sideToMoveInCheck();
// The same answer told from the last move made: the piece that arrived
// attacks the king, or the square it left opens a line of its side onto the
// king. Castling, en passant, promotions and null moves take the full test.
// Needs the position before the last move to be legal (its side not to
// move not in check), as it is everywhere below the root's own moves.
bool lastMoveGivesCheck();
