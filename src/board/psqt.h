// Material and piece-square values. The two running sums (opening and
// endgame, White minus Black) that makeMove keeps, and their blend by
// phase, are the position's own (psqt.cpp).
#pragma once

#include <cstdint>

#include "board/position.h"
#include "types.h"

extern const int16_t pieceValueOpening[7];
extern const int16_t pieceValueEndgame[7];
// [type - 1][phase][row * 8 + file]; row = 7 - rank for White, rank for Black
extern const int8_t pst[6][2][64];

inline int pstRow(int sq, int side) { return side == WHITE ? 7 - (sq >> 4) : (sq >> 4); }
inline int pstIndex(int sq, int side) { return pstRow(sq, side) * 8 + (sq & 7); }
