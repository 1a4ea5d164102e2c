// The threads of one search. The thread the front end starts decides: it
// keeps the clock, prints and returns the result. Helpers search the same
// root beside it, iteration by iteration, and share only the table with it;
// they print nothing. Every search thread has its own position and records
// (thread-local); the table, the control flags and the limits are shared.
#pragma once

#include <atomic>
#include <cstdint>

#include "flags.h"
#include "timectl/output.h"
#include "types.h"

constexpr int MAX_SEARCH_THREADS = 256;

// The stop flag the search on this thread obeys: the front end's stopSearch
// for the thread that decides, the helpers' own flag for the helpers, so
// stopping them never races a stop from the front end.
extern constinit thread_local const std::atomic<bool>* stopFlag;
inline bool searchStopped() { return stopFlag->load(std::memory_order_relaxed); }

// how many threads the next search uses, clamped to 1..MAX_SEARCH_THREADS;
// the front end sets it, a running search keeps the count it started with
int setSearchThreads(int64_t count);
int searchThreads();
// whether this thread prints and decides (false on a helper)
bool isDecidingThread();

// The deciding thread, once its root list is built: the helpers take this
// thread's position and root list and each runs work(its number, from 1).
void startHelpers(void (*work)(int helper));
// Stops the helpers, waits until every one is parked and returns what they
// counted in this search (zero without helpers).
SearchStatistics stopHelpers();
// the nodes of the running search over every thread: this thread's exact,
// each helper's as of its last poll
uint64_t nodesAllThreads();
// adds every counter of s to sum (the time stays sum's)
void addStatistics(SearchStatistics& sum, const SearchStatistics& s);
// An iteration a helper finished with the whole root list searched.
struct FinishedIteration {
  int depth = 0;
  int score = 0;
  int length = 0;
  Move line[MAX_PLY];
};
// a helper: offers the iteration it just finished, taken when it is the
// deepest finished so far in this search
void publishIteration(int depth, int score, const Move* line, int length);
// The deciding thread, before each iteration, lets a helper's finished
// iteration cut its own short: one at least as deep as depth, once
// published, stops this thread's search, so that it can take the result.
void followHelpersAt(int depth);
// the deepest iteration helpers finished, when at least depth deep; it
// clears what a helper's iteration did to this thread's stop flag
bool takeHelperIteration(int depth, FinishedIteration& out);

// While helpers run, a thread that is about to search a later move whose
// position another thread is searching puts it off to the end of the node
// (by then the table may hold its value), so the threads spread out over
// the tree instead of walking it together.
extern std::atomic<bool> spreadOut;
bool othersSearching(uint64_t key);
void markSearching(uint64_t key);
void unmarkSearching(uint64_t key);

// every few hundred nodes: a helper publishes its count, the deciding
// thread checks the node and time limits
void pollSearch();
