// The root search and the iterative-deepening driver, the body of the
// search thread.
#pragma once

#include <cstdint>

#include "types.h"

extern uint32_t rootStableIterations;
extern uint32_t resignCount;
extern uint64_t totalNodes;
extern double totalTime;

void prepareSearch();
void iterativeDeepening();
int searchRoot(int depth, int alpha, int beta);
void printFailHigh(Move move, int score);
