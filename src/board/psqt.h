// Material and piece-square values, the two running sums (opening and
// endgame, White minus Black) kept incrementally, and their blend by phase.
#pragma once

#include <cstdint>

#include "types.h"

extern const int16_t pieceValueOpening[7];
extern const int16_t pieceValueEndgame[7];
// [type - 1][phase][row * 8 + file]; row = 7 - rank for White, rank for Black
extern const int8_t pst[6][2][64];
extern constinit thread_local int16_t scoreOpening;
extern constinit thread_local int16_t scoreEndgame;

inline int pstRow(int sq, int side) { return side == WHITE ? 7 - (sq >> 4) : (sq >> 4); }
inline int pstIndex(int sq, int side) { return pstRow(sq, side) * 8 + (sq & 7); }

void recomputeScores();
void updateScoresForMove(Move move);
int gamePhase();
// opening and endgame sums (White minus Black) blended by the game phase,
// from the point of view of side
int blendByPhase(int opening, int endgame, int side);
int fastEval(int side);
// copy the running sums into the current ply record
void saveScores();
