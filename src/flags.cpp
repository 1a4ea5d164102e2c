/*
 * Stores the control flags and makes every change to them, while other code reads them through the
 * const references in the header. A launch lowers the stop flags and raises the busy one; from
 * then on three kinds of stop reach different depths. The front end's stop raises three flags, a
 * limit two, and a helper's finished iteration just one. No lock covers a group of stores, so
 * another thread can see a transition half done and the order inside it matters.
 */
#include "flags.h"

namespace detail {
std::atomic<bool> engineBusy{false};
std::atomic<bool> stopSearch{false};
std::atomic<bool> stopRequested{false};
std::atomic<bool> analyzeMode{false};
std::atomic<bool> pondering{false};
// Not atomic, unlike their neighbours: writing one while another thread reads it would be a data
// race.
bool forceMode = false;
bool quitRequested = false;
std::atomic<bool> xboardMode{false};
std::atomic<bool> uciMode{false};
std::atomic<bool> discardResult{false};
std::atomic<bool> decidingStop{false};
}  // namespace detail

void resetFlags() {
  resetSearchFlags();
  setProtocolModes(false, false);
}

void resetSearchFlags() {
  detail::engineBusy = false;
  detail::stopSearch = false;
  detail::stopRequested = false;
  detail::analyzeMode = false;
  detail::pondering = false;
  detail::forceMode = false;
  detail::quitRequested = false;
  detail::discardResult = false;
  detail::decidingStop = false;
}

void beginSearch() {
  detail::stopSearch = false;
  detail::stopRequested = false;
  detail::discardResult = false;
  detail::decidingStop = false;
  // Raised last, so a thread that sees this store also sees the old stops cleared.
  detail::engineBusy = true;
}

void cancelSearch() {
  detail::engineBusy = false;
  detail::analyzeMode = false;
  detail::pondering = false;
}

void markEngineBusy() { detail::engineBusy = true; }

void markEngineIdle() { detail::engineBusy = false; }

void requestStop() {
  detail::stopRequested = true;
  detail::stopSearch = true;
  detail::decidingStop = true;
}

void discardSearchResult() { detail::discardResult = true; }

void limitReached() {
  detail::stopSearch = true;
  detail::decidingStop = true;
}

// Copies instead of clearing: a whole-search stop already raised stays in force, and just a
// helper's signal is dropped.
void followSearchStop() { detail::decidingStop = detail::stopSearch.load(); }

void stopDecidingThread() { detail::decidingStop = true; }

void clearSearchStop() { detail::stopSearch = false; }

void enterAnalyzeMode() { detail::analyzeMode = true; }

void leaveAnalyzeMode() { detail::analyzeMode = false; }

void beginAnalysisMode() {
  detail::forceMode = false;
  detail::analyzeMode = true;
}

void endAnalysisAfterSearch() {
  if (!detail::xboardMode) detail::analyzeMode = false;
}

void beginPondering() { detail::pondering = true; }

void endPondering() { detail::pondering = false; }

void enterForceMode() {
  detail::analyzeMode = false;
  detail::forceMode = true;
}

void leaveForceMode() { detail::forceMode = false; }

void requestQuit() { detail::quitRequested = true; }

void withdrawQuit() { detail::quitRequested = false; }

void enterXboardMode() { setProtocolModes(false, true); }

void enterUciMode() { detail::uciMode = true; }

void setProtocolModes(bool uci, bool xboard) {
  detail::xboardMode = xboard;
  detail::uciMode = uci;
}
