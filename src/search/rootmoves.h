// The legal moves at the root, in the picker's order, the first four shuffled
// with a clock-seeded generator so that games vary.
#pragma once

#include <cstdint>

#include "types.h"

extern constinit thread_local Move rootMoves[MAX_MOVES];
extern constinit thread_local uint32_t rootMoveCount;
// tests and the bench turn the clock-seeded shuffle off for reproducible runs
extern bool shuffleRootMoves;

void buildRootMoves(bool inCheck);
