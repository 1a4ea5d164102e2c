// Pseudo-legal move generation: castling first, then the mover's pieces from
// the tail of its list to the king, each piece's steps in pieceDirs order.
#pragma once

#include "types.h"

// Scored: after generation, scoreMoves(list, count, best); best may be NO_MOVE
enum class GenMode { Unscored, Scored };

int generateMoves(Move* list, GenMode mode, Move best);
// captures and queen promotions, scored and sorted by descending score
int generateCaptures(Move* list);
// the same moves in generation order, unscored
int generateCapturesInOrder(Move* list);
