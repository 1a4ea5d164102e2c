// The legal moves at the root, in the picker's order, the first four shuffled
// with a clock-seeded generator so that games vary.
#pragma once

#include <cstdint>
#include <vector>

#include "types.h"

extern constinit thread_local Move rootMoves[MAX_MOVES];
extern constinit thread_local uint32_t rootMoveCount;
// tests and the bench turn the clock-seeded shuffle off for reproducible runs
extern bool shuffleRootMoves;

void buildRootMoves(bool inCheck);

// The moves a UCI go searchmoves allows the next search; none set allows
// all. The front end sets them before the launch, and the search that
// starts next uses them up.
void setSearchMoves(const std::vector<Move>& moves);
bool searchMovesSet();
// drops the root moves not allowed, keeping the order of the others
void keepSearchMoves();
