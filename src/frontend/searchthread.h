// The one search thread: launch, analysis, stop and join.
#pragma once

#include <atomic>
#include <string>
#include <thread>

extern std::thread searchThread;
// raised by the search thread once its result is printed and every change
// of shared state is done; the main thread then joins before reading on
extern std::atomic<bool> searchFinished;
// the position a running search started from, for `fen` while it runs
extern std::string launchFen;

void launchSearch();
void startAnalysis();
void analyzeCommand(const std::string& rest);
void stopAndJoin();
// joins a thread that has finished (or is just finishing) its work
void joinFinishedSearch();
// runs iterativeDeepening as the thread body does
void searchThreadBody();
