// Several best lines at the root (the MultiPV option). With more than one
// line wanted, the deciding thread's iterations give the first N root moves
// each an exact score and print them together once an iteration, or the
// stop, has settled their order. With one line the root search is the plain
// one and nothing here runs. Helpers always search the plain way.
#pragma once

#include <cstdint>

#include "search/records.h"
#include "types.h"

constexpr int MAX_MULTI_PV = 256;

// how many lines the next search gives, clamped to 1..MAX_MULTI_PV and
// returned; a running search keeps the count it started with
int setMultiPv(int64_t count);
int multiPv();

// one root move with an exact score at the depth it was searched to
struct RootLine {
  int score;
  int depth;
  PvLine line;
};

// The deciding worker's lines. shown: the lines as last printed, best first;
// fresh: those of the iteration running, best first, at most lineCount.
struct RootLines {
  bool active = false;  // more than one line wanted, and a move to search
  int lineCount = 1;
  int shownCount = 0;
  RootLine shown[MAX_MOVES];
  int freshCount = 0;
  RootLine fresh[MAX_MOVES];
  RootLine merged[MAX_MOVES];
};
