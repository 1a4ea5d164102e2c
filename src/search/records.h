// Search records: node and statistics counters and principal variations.
#pragma once

#include <cstdint>

#include "timectl/output.h"
#include "types.h"

struct PvLine {
  uint8_t length;
  Move moves[MAX_PLY];
};

extern uint64_t nodes;
extern uint64_t qNodes, cutCount, qCutCount;
extern uint64_t cutAtMove[5], qCutAtMove[5];
extern uint64_t hashProbes, hashValueCuts, hashMoveTries, hashMoveCuts;
extern uint64_t nullMoveProbes, nullMoveCutoffs, futilityProbes, futilityHits;
extern uint64_t killer1Probes, killer1Hits, killer2Probes, killer2Hits;  // never reset

extern PvLine pv[MAX_PLY];

// called with move still made: pv[ply - 1] = move + pv[ply]
void updatePv(Move move);
void updateKillersAndHistory(Move move, int depth, int moveIndex);
// the per-search part of prepareSearch: counters, pv, killers, history
void resetSearchRecords();
// the counters of the search that just ended, for the statistics block
SearchStatistics searchStatistics();
// the denominators the block showed as 1 where they were 0 stay 1 (the
// killer counters live across searches)
void settleStatistics(const SearchStatistics& shown);
