// Pseudo-legal move generation into a caller's array of MAX_MOVES moves, in
// the fixed order that every later stable sort uses as its tie-break.
#pragma once

#include "types.h"

constexpr int GEN_UNSCORED = 0;
constexpr int GEN_SCORED = 2;

// mode GEN_SCORED: scoreMoves(list, count, best); best may be NO_MOVE
int generateMoves(Move* list, int mode, Move best);
// captures and queen promotions, scored and sorted by descending score
int generateCaptures(Move* list);
// the same moves in generation order, unscored
int generateCapturesInOrder(Move* list);
