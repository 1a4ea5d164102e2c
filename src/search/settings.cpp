#include "search/settings.h"

#include <algorithm>
#include <utility>

#include "flags.h"
#include "search/multipv.h"
#include "search/rootmoves.h"
#include "search/threads.h"

namespace {
// the goal of the next go, the front end's to set
int pendingMateGoal = 0;
}  // namespace

void setMateGoal(int moves) { pendingMateGoal = moves; }

SearchSettings nextSearchSettings() {
  SearchSettings s{
      searchThreads(), multiPv(), shuffleRootMoves, takeSearchMoves(), std::exchange(pendingMateGoal, 0), {}};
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
