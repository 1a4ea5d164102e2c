// Search records: node and statistics counters and principal variations.
#pragma once

#include <cstdint>

#include "timectl/output.h"
#include "types.h"

struct PvLine {
  uint8_t length;
  Move moves[MAX_PLY];
};

extern constinit thread_local uint64_t nodes;
extern constinit thread_local uint64_t qNodes, cutCount, qCutCount;
extern constinit thread_local uint64_t cutAtMove[5], qCutAtMove[5];
extern constinit thread_local uint64_t hashProbes, hashValueCuts, hashMoveTries, hashMoveCuts;
extern constinit thread_local uint64_t nullMoveProbes, nullMoveCutoffs, futilityProbes, futilityHits;
extern constinit thread_local uint64_t killer1Probes, killer1Hits, killer2Probes, killer2Hits;  // never reset

extern constinit thread_local PvLine pv[MAX_PLY];

// called with move still made: pv[ply - 1] = move + pv[ply]
void updatePv(Move move);
void updateKillersAndHistory(Move move, int depth, int moveIndex);
// the per-search part of prepareSearch: counters, pv, killers, history
void resetSearchRecords();
// The killer counters live across searches, which each start on a new
// thread: the thread that decides takes them up when it starts and leaves
// them when it ends; a helper counts its own search only.
void takeUpKillerCounts();
void leaveKillerCounts();
void clearKillerCounts();
// the counters of the search that just ended, for the statistics block
SearchStatistics searchStatistics();
// the same without the time, which only the deciding thread may read
SearchStatistics searchCounters();
// the denominators the block showed as 1 where they were 0 stay 1 (the
// killer counters live across searches)
void settleStatistics(const SearchStatistics& shown);
