// Search records: the statistics record of each thread, the updates after a
// cutoff, and the principal variations. The search counts through the inline
// functions below; only they and records.cpp write the record.
#pragma once

#include <cstdint>
#include <iterator>

#include "timectl/output.h"
#include "types.h"

struct PvLine {
  uint8_t length;
  Move moves[MAX_PLY];
};

namespace detail {  // counted through the functions below alone
// the counters of this thread's search in one record (its timeSpent unused);
// the killer counters are never reset
extern constinit thread_local SearchStatistics searchCounts;
}  // namespace detail

// read at every node: inline, as the thread-local record itself
inline const SearchStatistics& searchCounts() { return detail::searchCounts; }
inline uint64_t nodeCount() { return detail::searchCounts.nodes; }
// one more of a counter: count(&SearchStatistics::hashProbes)
inline void count(uint64_t SearchStatistics::*counter) { ++(detail::searchCounts.*counter); }
// a quiescence cutoff on the move searched at this index
inline void countQuiescenceCut(int searched) {
  ++detail::searchCounts.qCutCount;
  if (searched < int(std::size(detail::searchCounts.qCutAtMove))) ++detail::searchCounts.qCutAtMove[searched];
}
// the engine reset: no node counted on this thread
void clearNodeCount();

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
