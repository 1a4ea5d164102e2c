// The root search over the root move list and the iterative-deepening
// driver: preparation, the iterations, the decision to go on, resignation
// and the totals. The search returns what it found; the front end reports it.
#pragma once

#include <cstdint>

#include "search/output.h"
#include "types.h"

// what a search found
struct SearchResult {
  bool hasMove = false;  // false: there was no legal move at the root
  Move bestMove = NO_MOVE;
  Move ponderMove = NO_MOVE;  // the expected reply, when the line has one
  int score = DRAW_SCORE;
  bool resign = false;
  bool fromBook = false;  // played from the opening book: no search, no statistics
  SearchStatistics statistics{};
};

// searches in a row that found the engine lost, for the resignation rule
extern const uint32_t& resignCount;
// the nodes and the seconds of every search since the engine reset
extern const uint64_t& totalNodes;
extern const double& totalTime;

// the engine reset: no node counted, no searches counted, no resignation pending
void resetSearchTotals();
