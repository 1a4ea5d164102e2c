#include "search/settings.h"

#include "search/multipv.h"
#include "search/rootmoves.h"
#include "search/threads.h"

SearchSettings nextSearchSettings() {
  return {searchThreads(), multiPv(), shuffleRootMoves, takeSearchMoves()};
}
