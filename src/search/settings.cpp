#include "search/settings.h"

#include <utility>

#include "search/multipv.h"
#include "search/rootmoves.h"
#include "search/threads.h"

namespace {
// the goal of the next go, the front end's to set
int pendingMateGoal = 0;
}  // namespace

void setMateGoal(int moves) { pendingMateGoal = moves; }

SearchSettings nextSearchSettings() {
  return {searchThreads(), multiPv(), shuffleRootMoves, takeSearchMoves(), std::exchange(pendingMateGoal, 0)};
}
