// The search thread: at most one, always joined before the next one starts.
// The main thread hands it the position with engineBusy raised and takes
// nothing back until the flag falls or the thread is joined.
#include "frontend/searchthread.h"

#include <system_error>

#include "board/fen.h"
#include "frontend/flags.h"
#include "frontend/xboard.h"
#include "search/rootsearch.h"
#include "timectl/timecontrol.h"

std::thread searchThread;
std::atomic<bool> searchFinished{false};
std::string launchFen;

void searchThreadBody() { iterativeDeepening(); }

namespace {
void startSearchThread() {
  stopSearch = false;
  discardResult = false;
  searchFinished = false;
  launchFen = fenString();
  armPonderClock();
  engineBusy = true;
  try {
    searchThread = std::thread(searchThreadBody);
  } catch (const std::system_error& error) {
    engineBusy = false;
    analyzeMode = false;
    pondering = false;
    tellUserError(std::string("cannot start the search thread: ") + error.what());
  }
}
}  // namespace

void launchSearch() {
  if (searchThread.joinable()) searchThread.join();
  startSearchThread();
}

void startAnalysis() {
  forceMode = false;
  analyzeMode = true;
  if (searchThread.joinable()) searchThread.join();
  startSearchThread();
}

// a search already running is stopped first, and its move dropped as force
// would drop it: the analysis is of the position the front end shows
void analyzeCommand(const std::string&) {
  if (engineBusy) {
    discardResult = true;
    stopAndJoin();
  }
  startAnalysis();
}

void stopAndJoin() {
  stopSearch = true;
  if (searchThread.joinable()) searchThread.join();
}

void joinFinishedSearch() {
  if (!searchThread.joinable()) return;
  if (searchFinished || !engineBusy) searchThread.join();
}

bool analysisFollowsBoard() { return analyzeMode && !uciMode && !forceMode; }

bool changeBoardInAnalysis(const std::function<bool()>& change) {
  const bool wasRunning = engineBusy;
  if (wasRunning) {
    discardResult = true;
    stopAndJoin();
    timeSpent = 0.0;  // analysing is no time of the game: the next plan charges none of it
  }
  const bool changed = change();
  if (changed || wasRunning) startAnalysis();
  return changed;
}
