// Pseudo-legal move generation into a caller's array of MAX_MOVES moves, in
// the fixed order that every later stable sort uses as its tie-break.
#pragma once

#include "types.h"

// Scored: after generation, scoreMoves(list, count, best); best may be NO_MOVE
enum class GenMode { Unscored, Scored };

int generateMoves(Move* list, GenMode mode, Move best);
// captures and queen promotions, scored and sorted by descending score
int generateCaptures(Move* list);
