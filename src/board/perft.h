// Perft: the leaves of the legal move tree, counted with exactly the
// generator, make/unmake and legality test that the search uses; the last
// ply counts the legal moves without making them (Position::perft).
#pragma once

#include "board/position.h"

// the deepest perft the ply records hold from ply 0
constexpr int DEEPEST_PERFT = 99;  // MAX_PLY - 1
