// Make and unmake of moves and null moves on the one position, in place.
#pragma once

#include "types.h"

void makeMove(Move move);
void unmakeMove(Move move);
void makeNullMove();
void unmakeNullMove();
