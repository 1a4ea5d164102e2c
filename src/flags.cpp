/*
 * Keeps the flags in one record with internal linkage and hands out const references to its
 * members, so other code reads a flag in place but changes it only by calling a function here. A
 * function often moves several flags, and the order of its stores matters where another thread may
 * look between two of them.
 */
#include "flags.h"

namespace {
struct ControlFlags {
  std::atomic<bool> engineBusy{false};
  std::atomic<bool> stopSearch{false};
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> analyzeMode{false};
  std::atomic<bool> pondering{false};
  // Plain bools: a write on one thread while another reads would be a data race, so they must stay
  // with one thread.
  bool forceMode = false;
  bool quitRequested = false;
  std::atomic<bool> xboardMode{false};
  std::atomic<bool> uciMode{false};
  std::atomic<bool> discardResult{false};
  std::atomic<bool> decidingStop{false};
};
constinit ControlFlags flags;
}  // namespace

const std::atomic<bool>& engineBusy = flags.engineBusy;
const std::atomic<bool>& stopSearch = flags.stopSearch;
const std::atomic<bool>& stopRequested = flags.stopRequested;
const std::atomic<bool>& analyzeMode = flags.analyzeMode;
const std::atomic<bool>& pondering = flags.pondering;
const bool& forceMode = flags.forceMode;
const bool& quitRequested = flags.quitRequested;
const std::atomic<bool>& xboardMode = flags.xboardMode;
const std::atomic<bool>& uciMode = flags.uciMode;
const std::atomic<bool>& discardResult = flags.discardResult;
const std::atomic<bool>& decidingStop = flags.decidingStop;

void resetFlags() {
  resetSearchFlags();
  setProtocolModes(false, false);
}

void resetSearchFlags() {
  flags.engineBusy = false;
  flags.stopSearch = false;
  flags.stopRequested = false;
  flags.analyzeMode = false;
  flags.pondering = false;
  flags.forceMode = false;
  flags.quitRequested = false;
  flags.discardResult = false;
  flags.decidingStop = false;
}

// engineBusy goes up last, so a thread that sees this store also finds the old stop flags already
// cleared.
void beginSearch() {
  flags.stopSearch = false;
  flags.stopRequested = false;
  flags.discardResult = false;
  flags.decidingStop = false;
  flags.engineBusy = true;
}

// The stop flags stay as they are; beginSearch clears them at the next launch.
void cancelSearch() {
  flags.engineBusy = false;
  flags.analyzeMode = false;
  flags.pondering = false;
}

void markEngineBusy() { flags.engineBusy = true; }

void markEngineIdle() { flags.engineBusy = false; }

void requestStop() {
  flags.stopRequested = true;
  flags.stopSearch = true;
  flags.decidingStop = true;
}

void discardSearchResult() { flags.discardResult = true; }

void limitReached() {
  flags.stopSearch = true;
  flags.decidingStop = true;
}

void followSearchStop() { flags.decidingStop = flags.stopSearch.load(); }

void stopDecidingThread() { flags.decidingStop = true; }

void clearSearchStop() { flags.stopSearch = false; }

void enterAnalyzeMode() { flags.analyzeMode = true; }

void leaveAnalyzeMode() { flags.analyzeMode = false; }

void beginAnalysisMode() {
  flags.forceMode = false;
  flags.analyzeMode = true;
}

void endAnalysisAfterSearch() {
  if (!flags.xboardMode) flags.analyzeMode = false;
}

void beginPondering() { flags.pondering = true; }

void endPondering() { flags.pondering = false; }

// The clearing must come before the test. requestStop stores stopRequested first and stopSearch
// later, so a stop that slips past the test raises stopSearch after the clearing and still ends
// the ponder search. Testing first and clearing afterwards could wipe that stop out.
bool beginPonderAfterMove() {
  flags.stopSearch = false;
  flags.decidingStop = false;
  if (flags.stopRequested || flags.discardResult) return false;
  flags.pondering = true;
  return true;
}

void enterForceMode() {
  flags.analyzeMode = false;
  flags.forceMode = true;
}

void leaveForceMode() { flags.forceMode = false; }

void requestQuit() { flags.quitRequested = true; }

void withdrawQuit() { flags.quitRequested = false; }

// The arguments run uci, then xboard, so this lowers uciMode as well.
void enterXboardMode() { setProtocolModes(false, true); }

void enterUciMode() { flags.uciMode = true; }

void setProtocolModes(bool uci, bool xboard) {
  flags.xboardMode = xboard;
  flags.uciMode = uci;
}
