// Every setting a search uses beyond the clock, taken as one value when the
// command that launches the search is read and handed to the deciding
// worker: an option changed while the search runs counts from the next one.
#pragma once

#include <vector>

#include "search/strength.h"
#include "types.h"

struct SearchSettings {
  int threads = 1;
  int multiPv = 1;
  // the first root moves shuffled with a clock-seeded generator, so that games vary
  bool shuffleRoot = true;
  // the root moves a UCI go searchmoves allowed; none: every move
  std::vector<Move> searchMoves;
  // go mate N: the search ends once it has proved a mate in N moves or fewer
  // for the side to move, and not on any other mate; 0: no such goal
  int mateMoves = 0;
  // a level below full strength; its search runs on one thread, keeps its
  // candidate lines and shuffles nothing
  StrengthPlan strength;
};

// go mate N for the next search (0: none), used up by nextSearchSettings
void setMateGoal(int moves);

// the options as they stand now, and the search moves set for the next
// search, which this uses up
SearchSettings nextSearchSettings();
