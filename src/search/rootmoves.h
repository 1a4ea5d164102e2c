// The legal moves at the root, in picker order with the first four shuffled.
#pragma once

#include <cstdint>

#include "types.h"

extern Move rootMoves[MAX_MOVES];
extern uint32_t rootMoveCount;
extern uint32_t rootMoveIndex;
extern uint32_t iterationDepth;
// tests and the bench turn the clock-seeded shuffle off for reproducible runs
extern bool shuffleRootMoves;

void buildRootMoves(bool inCheck);
