/*
 * Keeps each thread's search counters and principal variations, and carries the killer counters
 * from one search to the next. Counters and lines are thread-local, so the search updates them
 * without locks; keptKillerCounts is the one shared store, filled by leaveKillerCounts and read
 * back by takeUpKillerCounts.
 */
#include "search/records.h"

#include <cstring>

#include "board/ordering.h"
#include "board/position.h"
#include "timectl/timecontrol.h"

namespace detail {
constinit thread_local SearchStatistics searchCounts = {};
}

constinit thread_local PvLine pv[MAX_PLY] = {};

namespace {
constexpr int COUNTED_MOVE_INDICES = 5;
// written by the thread that decides, at its start and its end only
uint64_t keptKillerCounts[4];
}  // namespace

void updatePv(Move move) {
  const PvLine& child = pv[ply];
  PvLine& line = pv[ply - 1];
  int length = child.length < MAX_PLY ? child.length : MAX_PLY - 1;  // room for the move in front
  line.moves[0] = move;
  std::memmove(&line.moves[1], child.moves, size_t(length) * sizeof(Move));
  // A child line of three moves gives a length of four here; an empty one leaves just the move.
  line.length = uint8_t(length + 1);
}

void updateKillersAndHistory(Move move, int depth, int moveIndex) {
  SearchStatistics& c = detail::searchCounts;
  c.cutCount++;
  // A cutoff at index 5 or later counts in cutCount but has no slot in cutAtMove.
  if (moveIndex >= 0 && moveIndex < COUNTED_MOVE_INDICES) c.cutAtMove[moveIndex]++;
  if (moveScore(move) == FIRST_KILLER_SCORE) c.killer1Probes++;
  if (moveScore(move) == SECOND_KILLER_SCORE) c.killer2Probes++;
  // Captures and promotions carry flag bits and stop here, already counted; only a zero flag byte
  // goes on to rememberQuietCutoff.
  if (moveFlags(move) != 0) return;
  rememberQuietCutoff(move, depth);
}

// The killer counters are left out: the deciding thread takes them up right afterwards, and a
// helper clears them itself.
void resetSearchRecords() {
  SearchStatistics& c = detail::searchCounts;
  c.nodes = 0;
  c.qNodes = c.cutCount = c.qCutCount = 0;
  for (int i = 0; i < COUNTED_MOVE_INDICES; i++) c.cutAtMove[i] = c.qCutAtMove[i] = 0;
  c.hashProbes = c.hashValueCuts = c.hashMoveTries = c.hashMoveCuts = 0;
  c.nullMoveProbes = c.nullMoveCutoffs = c.futilityProbes = c.futilityHits = 0;
  for (PvLine& line : pv) {
    line.length = 0;
    for (Move& m : line.moves) m &= 0x0000FF00u;  // the slot byte is left as it was
  }
  clearKillersAndHistory();
}

void takeUpKillerCounts() {
  SearchStatistics& c = detail::searchCounts;
  c.killer1Probes = keptKillerCounts[0];
  c.killer1Hits = keptKillerCounts[1];
  c.killer2Probes = keptKillerCounts[2];
  c.killer2Hits = keptKillerCounts[3];
}

void leaveKillerCounts() {
  SearchStatistics& c = detail::searchCounts;
  keptKillerCounts[0] = c.killer1Probes;
  keptKillerCounts[1] = c.killer1Hits;
  keptKillerCounts[2] = c.killer2Probes;
  keptKillerCounts[3] = c.killer2Hits;
}

void clearKillerCounts() {
  SearchStatistics& c = detail::searchCounts;
  c.killer1Probes = c.killer1Hits = c.killer2Probes = c.killer2Hits = 0;
}

void clearNodeCount() { detail::searchCounts.nodes = 0; }

SearchStatistics searchStatistics() {
  SearchStatistics s = searchCounters();
  s.timeSpent = timeSettings.timeSpent;
  return s;
}

SearchStatistics searchCounters() { return detail::searchCounts; }

void settleStatistics(const SearchStatistics& shown) {
  SearchStatistics& c = detail::searchCounts;
  c.nodes = shown.nodes;
  c.cutCount = shown.cutCount;
  c.qCutCount = shown.qCutCount;
  c.hashProbes = shown.hashProbes;
  c.hashMoveTries = shown.hashMoveTries;
  c.nullMoveProbes = shown.nullMoveProbes;
  c.futilityProbes = shown.futilityProbes;
  c.killer1Probes = shown.killer1Probes;
  c.killer2Probes = shown.killer2Probes;
  // The next search takes its killer counters from the kept array, not from this record, so the
  // settled denominators have to be stored there too.
  leaveKillerCounts();
}
