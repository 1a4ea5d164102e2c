// The control flags the front end, the search and the time control share.
// The atomic ones are touched by both threads, with plain loads and stores.
#pragma once

#include <atomic>

extern std::atomic<bool> engineBusy;
extern std::atomic<bool> stopSearch;
// the front end told the running search to stop (stop, ?, a reset, quit);
// a node limit raises stopSearch alone, so an analysis or a ponder search
// that reaches it can wait for this before it reports
extern std::atomic<bool> stopRequested;
extern std::atomic<bool> analyzeMode;
extern std::atomic<bool> pondering;
extern bool forceMode;
extern bool quitRequested;
extern std::atomic<bool> xboardMode;
extern std::atomic<bool> uciMode;
// set by force, new and result before they stop a search: the stopped search
// then neither plays nor prints a move
extern std::atomic<bool> discardResult;

// every flag back to false, as at start-up
void resetFlags();
