// The control flags the main thread and the search thread share. The atomic
// ones are touched by both threads, with plain loads and stores only.
#pragma once

#include <atomic>

extern std::atomic<bool> engineBusy;
extern std::atomic<bool> stopSearch;
extern std::atomic<bool> analyzeMode;
extern std::atomic<bool> pondering;
extern bool forceMode;
extern bool quitRequested;
extern std::atomic<bool> xboardMode;
extern std::atomic<bool> uciMode;
// set by force, new and result before they stop a search: the stopped search
// then neither plays nor prints a move
extern std::atomic<bool> discardResult;
