#include "flags.h"

std::atomic<bool> engineBusy{false};
std::atomic<bool> stopSearch{false};
std::atomic<bool> stopRequested{false};
std::atomic<bool> analyzeMode{false};
std::atomic<bool> pondering{false};
bool forceMode = false;
bool quitRequested = false;
std::atomic<bool> xboardMode{false};
std::atomic<bool> uciMode{false};
std::atomic<bool> discardResult{false};

void resetFlags() {
  engineBusy = false;
  stopSearch = false;
  stopRequested = false;
  analyzeMode = false;
  pondering = false;
  forceMode = false;
  quitRequested = false;
  xboardMode = false;
  uciMode = false;
  discardResult = false;
}
