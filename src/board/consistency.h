// The debug consistency check of the one position.
#pragma once

// recomputes the key, both running scores, the piece lists, the counters and
// the pawn tables from the board and compares them with the kept ones
bool positionIsConsistent();
