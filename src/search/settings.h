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
  // a level below full strength; its search runs on one thread, keeps its
  // candidate lines and shuffles nothing
  StrengthPlan strength;
};

// the options as they stand now, and the search moves set for the next
// search, which this uses up
SearchSettings nextSearchSettings();
