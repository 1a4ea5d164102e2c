// How the main search probes and fills the transposition table, with mate
// scores shifted by the ply so they keep their distance from the root.
#pragma once

#include "hash/transtable.h"

enum class ProbeResult { Nothing, StoredMove, Cutoff };

// on Cutoff, value holds the node's value; on StoredMove, entry the table entry
ProbeResult probeHashInSearch(int depth, int alpha, int beta, int& value, HashEntry*& entry);
void storeHashInSearch(int depth, int entryAlpha, int bestScore, int beta, int movesSearched, bool cutoff,
                       Move move);
int hashAge();
