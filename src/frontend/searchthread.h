// The one search thread: launch, analysis, stop and join.
#pragma once

#include <atomic>
#include <functional>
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
// an XBoard or console analysis follows the front end's board: typed moves,
// setboard, undo, remove and new change the board under a new analysis
bool analysisFollowsBoard();
// stops a running analysis (its line dropped), runs the change, and starts
// a new analysis of the result, or of the old board when the change was
// refused and an analysis had been running; returns what change returned
bool changeBoardInAnalysis(const std::function<bool()>& change);
// joins a thread that has finished (or is just finishing) its work
void joinFinishedSearch();
// runs iterativeDeepening as the thread body does
void searchThreadBody();
