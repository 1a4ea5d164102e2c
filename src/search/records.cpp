/*
 * Keeps what a worker records while it searches: best lines, cutoff counters and the history
 * update. Lines grow from the leaves up, each ply putting its move in front of its child's line,
 * so the root line ends in pv[0]. Counters are cleared before a search, raised during it and
 * copied out at the end.
 */
#include "search/records.h"

#include <cstring>

#include "board/ordering.h"
#include "board/position.h"
#include "search/worker.h"
#include "timectl/timecontrol.h"

namespace {
constexpr int COUNTED_MOVE_INDICES = 5;
}  // namespace

// Needs ply 1 or more, as the parent's line is at ply - 1. A child line of 3 moves gives a line of
// 4; a full one loses its last move.
void Worker::updatePv(Move move) {
  const PvLine& child = pv[pos.ply];
  PvLine& line = pv[pos.ply - 1];
  int length = child.length < MAX_PLY ? child.length : MAX_PLY - 1;  // room for the move in front
  line.moves[0] = move;
  std::memmove(&line.moves[1], child.moves, size_t(length) * sizeof(Move));
  line.length = uint8_t(length + 1);
}

void Worker::updateKillersAndHistory(Move move, int depth, int moveIndex) {
  SearchStatistics& c = counts;
  c.cutCount++;
  if (moveIndex >= 0 && moveIndex < COUNTED_MOVE_INDICES) c.cutAtMove[moveIndex]++;
  if (moveScore(move) == FIRST_KILLER_SCORE) c.killer1Probes++;
  if (moveScore(move) == SECOND_KILLER_SCORE) c.killer2Probes++;
  // A move with any flag set, such as a capture, counts as a cutoff but leaves killers and history
  // alone.
  if (moveFlags(move) != 0) return;
  pos.rememberQuietCutoff(move, depth, history);
}

// The killer counters are not touched here; helperIterations clears them with a call of its own.
void Worker::resetSearchRecords() {
  SearchStatistics& c = counts;
  c.nodes = 0;
  c.qNodes = c.cutCount = c.qCutCount = 0;
  for (int i = 0; i < COUNTED_MOVE_INDICES; i++) c.cutAtMove[i] = c.qCutAtMove[i] = 0;
  c.hashProbes = c.hashValueCuts = c.hashMoveTries = c.hashMoveCuts = 0;
  c.nullMoveProbes = c.nullMoveCutoffs = c.futilityProbes = c.futilityHits = 0;
  selDepth = 0;
  for (PvLine& line : pv) {
    line.length = 0;
    for (Move& m : line.moves) m &= 0x0000FF00u;  // the slot byte is left as it was
  }
  history.clear();
}

void Worker::clearKillerCounts() {
  SearchStatistics& c = counts;
  c.killer1Probes = c.killer1Hits = c.killer2Probes = c.killer2Hits = 0;
}

SearchStatistics Worker::searchStatistics() const {
  SearchStatistics s = counts;
  s.timeSpent = timeSettings.timeSpent;
  return s;
}

// Overwrites only these fields; qNodes, the per-index arrays and the hit counters keep their
// values.
void Worker::settleStatistics(const SearchStatistics& shown) {
  SearchStatistics& c = counts;
  c.nodes = shown.nodes;
  c.cutCount = shown.cutCount;
  c.qCutCount = shown.qCutCount;
  c.hashProbes = shown.hashProbes;
  c.hashMoveTries = shown.hashMoveTries;
  c.nullMoveProbes = shown.nullMoveProbes;
  c.futilityProbes = shown.futilityProbes;
  c.killer1Probes = shown.killer1Probes;
  c.killer2Probes = shown.killer2Probes;
}
