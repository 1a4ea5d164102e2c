// Make and unmake of moves and null moves on the one position, in place:
// everything a move destroys goes into the ply record of the new ply, so
// unmake restores it exactly.
#pragma once

#include "types.h"

void makeMove(Move move);
void unmakeMove(Move move);
void makeNullMove();
void unmakeNullMove();
