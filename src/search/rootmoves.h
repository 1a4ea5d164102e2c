// The legal moves at the root, in the picker's order, the first four shuffled
// with a clock-seeded generator so that games vary (Worker::buildRootMoves).
#pragma once

#include <vector>

#include "types.h"

// the tests and the bench turn the clock-seeded shuffle off for reproducible runs
extern const bool& shuffleRootMoves;
void setRootShuffle(bool on);

// The moves a UCI go searchmoves allows the next search; none set allows
// all. The front end sets them before the launch, and the search that
// starts next uses them up.
void setSearchMoves(const std::vector<Move>& moves);
bool searchMovesSet();
// the allowed moves, cleared for the next search
std::vector<Move> takeSearchMoves();
