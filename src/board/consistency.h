// The debug consistency check of the one position, and the switch that has
// the search run it after every move it makes and takes back.
#pragma once

#include <cassert>

// recomputes the key, both running scores, the piece lists, the counters and
// the pawn tables from the board and compares them with the kept ones
bool positionIsConsistent();

// off unless a debug run asks for it; release builds never check
extern bool checkEveryMove;
inline void checkPositionIfAsked() { assert(!checkEveryMove || positionIsConsistent()); }
