// Ordering scores: the score byte of each generated move (higher first).
#pragma once

#include "types.h"

void scoreCaptures(Move* list, int n);
void scoreMoves(Move* list, int n, Move best);
void sortByScore(Move* list, int n);
