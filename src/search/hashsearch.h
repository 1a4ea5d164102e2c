// The main search's use of the transposition table. Scores are stored from
// the point of view of the side not to move; a mate score is stored as its
// distance from the stored node and turned back into a distance from the
// root at whatever ply reads it.
#pragma once

#include "hash/transtable.h"

enum class ProbeResult { Nothing, StoredMove, Cutoff };
