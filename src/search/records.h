// Search records: node and statistics counters, principal variations,
// killer moves and history counters.
#pragma once

#include <cstdint>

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
extern Move killers[MAX_PLY][2];
extern uint32_t history[2][6][128];

// called with move still made: pv[ply - 1] = move + pv[ply]
void updatePv(Move move);
void updateKillersAndHistory(Move move, int depth, int moveIndex);
// the per-search part of prepareSearch: counters, pv, killers, history
void resetSearchRecords();
