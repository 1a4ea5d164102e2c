// The main search's use of the transposition table. Scores are stored from
// the point of view of the side not to move; a mate score is stored as its
// distance from the stored node and turned back into a distance from the
// root at whatever ply reads it.
#pragma once

#include "hash/transtable.h"

enum class ProbeResult { Nothing, StoredMove, Cutoff };

// on Cutoff, value holds the node's value; on StoredMove, entry a copy of the
// table entry (another thread may overwrite the slot at any time)
ProbeResult probeHashInSearch(int depth, int alpha, int beta, int& value, HashEntry& entry);
void storeHashInSearch(int depth, int entryAlpha, int bestScore, int beta, int movesSearched, bool cutoff,
                       Move move);
int hashAge();
