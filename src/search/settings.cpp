#include "search/settings.h"

#include <algorithm>

#include "flags.h"
#include "search/multipv.h"
#include "search/rootmoves.h"
#include "search/threads.h"

SearchSettings nextSearchSettings() {
  SearchSettings s{searchThreads(), multiPv(), shuffleRootMoves, takeSearchMoves(), {}};
  // an analysis shows the position as it is, at full strength
  if (analyzeMode) return s;
  s.strength = nextStrengthPlan();
  if (s.strength.active) {
    s.threads = 1;
    s.multiPv = std::max(s.multiPv, s.strength.candidates);
    s.shuffleRoot = false;
  }
  return s;
}
