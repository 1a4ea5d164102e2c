/*
 * Sets the search's thread count and makes hash table clearing follow the count actually taken.
 */
#include "frontend/threadcount.h"

#include <string>

#include "frontend/shared.h"
#include "hash/transtable.h"
#include "search/threads.h"

void setThreadsCommand(int64_t count, const char* what) {
  const int used = setSearchThreads(count);
  transTable.setClearThreads(used);
  // A request for 0 comes back as 1, so it is reported.
  if (used == count) return;
  tellUser(std::string(what) + " " + std::to_string(count) + " is out of range 1 to " +
           std::to_string(MAX_SEARCH_THREADS) + ": " + std::to_string(used) + " search threads");
}
