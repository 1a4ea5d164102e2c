// Several best lines at the root (the MultiPV option). With more than one
// line wanted, the deciding thread's iterations give the first N root moves
// each an exact score and print them together once an iteration, or the
// stop, has settled their order. With one line the root search is the plain
// one and nothing here runs. Helpers always search the plain way.
#pragma once

#include <cstdint>

constexpr int MAX_MULTI_PV = 256;

// how many lines the next search gives, clamped to 1..MAX_MULTI_PV and
// returned; a running search keeps the count it started with
int setMultiPv(int64_t count);
int multiPv();

// the deciding thread once its root list is built: the count it keeps (no
// more than the root moves) and no line shown yet; true when the option
// asks for more than one line and there is a move
bool beginRootLines();
// One iteration at depth over the root list, built and not empty. Prints
// the lines, leaves line 1 in pv[0] and puts the lines first in the root
// list for the next iteration. Returns line 1's score, or -INFINITE_SCORE
// when the stop came before any line had a score.
int searchRootLines(int depth);
