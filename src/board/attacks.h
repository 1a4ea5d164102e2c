// Attack tables over 0x88 square differences, built at compile time, and
// the inline part of the attack test; the rest of it, and the legality test
// after a move is made, are members of the position (attacks.cpp).
#pragma once

#include <cstdint>

#include "board/position.h"
#include "types.h"

constexpr int DIFF_OFFSET = 120;  // tables are indexed by (to - from) + 120
// attackMask bit of a type is (1 << type)
constexpr int KING_BIT = 1 << KING, QUEEN_BIT = 1 << QUEEN, ROOK_BIT = 1 << ROOK;
constexpr int BISHOP_BIT = 1 << BISHOP, KNIGHT_BIT = 1 << KNIGHT;

struct AttackTables {
  uint8_t mask[240];
  int8_t step[240];
  uint8_t length[240];
};

constexpr AttackTables makeAttackTables() {
  AttackTables t{};
  for (int type = KING; type <= KNIGHT; type++) {
    for (int d = 0; d < dirCount[type]; d++) {
      int step = pieceDirs[type][d];
      if (!isSlider[type]) {
        t.mask[DIFF_OFFSET + step] |= uint8_t(1 << type);
        continue;
      }
      for (int k = 1; k <= 7; k++) {
        int i = DIFF_OFFSET + k * step;
        t.mask[i] |= uint8_t(1 << type);
        t.step[i] = int8_t(step);
        t.length[i] = uint8_t(k);
      }
    }
  }
  return t;
}

inline constexpr AttackTables attackTables = makeAttackTables();
inline constexpr const uint8_t (&attackMask)[240] = attackTables.mask;
inline constexpr const int8_t (&rayStep)[240] = attackTables.step;
inline constexpr const uint8_t (&rayLength)[240] = attackTables.length;

enum LineKind : int { ROOK_LINE, BISHOP_LINE };

inline bool Position::isPathClear(int a, int b) const {
  int i = DIFF_OFFSET + b - a;
  int step = rayStep[i];
  int sq = a;
  for (int k = rayLength[i] - 1; k > 0; k--) {
    sq += step;
    if (board[sq] != EMPTY) return false;
  }
  return true;
}
