// The threads of a search. The pool owns every worker and its thread, all
// living across searches: worker 0 decides (it keeps the clock, prints and
// returns the result), the helpers search the same root beside it,
// iteration by iteration, and share only the table with it; they print
// nothing. The table, the control flags and the limits are shared.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "flags.h"
#include "search/output.h"
#include "types.h"

constexpr int MAX_SEARCH_THREADS = 256;

class Worker;

// how many threads the next search uses, clamped to 1..MAX_SEARCH_THREADS;
// the front end sets it, a running search keeps the count it started with
int setSearchThreads(int64_t count);
int searchThreads();
// the helper threads the pool keeps now
int helperThreadCount();

// The deciding worker and its thread. The front end hands it a job (a
// search and its report), finds out whether one is still owed a wait, and
// waits for it; the worker is the front end's to use between jobs.
Worker& decidingWorker();
// false, and nothing runs, when the thread cannot be started
bool startDecidingJob(std::function<void()> job);
bool decidingJobPending();
void waitForDecidingJob();

// The deciding worker, once its root list is built: the helpers take its
// position and root list and search beside it.
void startHelpers(const Worker& decider);
// Stops the helpers, waits until every one is parked and returns what they
// counted in this search (zero without helpers); the decider obeys the
// engine's stop again.
SearchStatistics stopHelpers(Worker& decider);
// the nodes of the running search over every thread: the decider's exact,
// each helper's as of its last poll
uint64_t nodesAllThreads(const Worker& decider);
// where the deciding worker's search stands, for XBoard's status line
StatusReport rootStatus(const Worker& decider);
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
// The deciding worker, before each iteration, lets a helper's finished
// iteration cut its own short: one at least as deep as depth, once
// published, stops the decider's search, so that it can take the result.
void followHelpersAt(Worker& decider, int depth);
// the deepest iteration helpers finished, when at least depth deep; it
// clears what a helper's iteration did to the decider's stop flag
bool takeHelperIteration(int depth, FinishedIteration& out);
// the decider's part of the poll: the limits, its published count, and
// whether a helper's iteration is ready to be taken over
void pollDecider(const Worker& decider);
// a helper's part: its count published, and its own stop at a stop of the
// search or at the node limit
void pollHelper(Worker& helper);

// While helpers run, a thread that is about to search a later move whose
// position another thread is searching puts it off to the end of the node
// (by then the table may hold its value), so the threads spread out over
// the tree instead of walking it together.
extern const std::atomic<bool>& spreadOut;
bool othersSearching(uint64_t key);
void markSearching(uint64_t key);
void unmarkSearching(uint64_t key);
