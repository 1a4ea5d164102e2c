#include "search/records.h"

#include <cstring>

#include "board/ordering.h"
#include "board/position.h"
#include "timectl/timecontrol.h"

constinit thread_local uint64_t nodes;
constinit thread_local uint64_t qNodes, cutCount, qCutCount;
constinit thread_local uint64_t cutAtMove[5], qCutAtMove[5];
constinit thread_local uint64_t hashProbes, hashValueCuts, hashMoveTries, hashMoveCuts;
constinit thread_local uint64_t nullMoveProbes, nullMoveCutoffs, futilityProbes, futilityHits;
constinit thread_local uint64_t killer1Probes, killer1Hits, killer2Probes, killer2Hits;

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
  line.length = uint8_t(length + 1);
}

void updateKillersAndHistory(Move move, int depth, int moveIndex) {
  cutCount++;
  if (moveIndex >= 0 && moveIndex < COUNTED_MOVE_INDICES) cutAtMove[moveIndex]++;
  if (moveScore(move) == FIRST_KILLER_SCORE) killer1Probes++;
  if (moveScore(move) == SECOND_KILLER_SCORE) killer2Probes++;
  if (moveFlags(move) != 0) return;
  rememberQuietCutoff(move, depth);
}

void resetSearchRecords() {
  nodes = 0;
  qNodes = cutCount = qCutCount = 0;
  for (int i = 0; i < COUNTED_MOVE_INDICES; i++) cutAtMove[i] = qCutAtMove[i] = 0;
  hashProbes = hashValueCuts = hashMoveTries = hashMoveCuts = 0;
  nullMoveProbes = nullMoveCutoffs = futilityProbes = futilityHits = 0;
  for (PvLine& line : pv) {
    line.length = 0;
    for (Move& m : line.moves) m &= 0x0000FF00u;  // the slot byte is left as it was
  }
  clearKillersAndHistory();
}

void takeUpKillerCounts() {
  killer1Probes = keptKillerCounts[0];
  killer1Hits = keptKillerCounts[1];
  killer2Probes = keptKillerCounts[2];
  killer2Hits = keptKillerCounts[3];
}

void leaveKillerCounts() {
  keptKillerCounts[0] = killer1Probes;
  keptKillerCounts[1] = killer1Hits;
  keptKillerCounts[2] = killer2Probes;
  keptKillerCounts[3] = killer2Hits;
}

void clearKillerCounts() { killer1Probes = killer1Hits = killer2Probes = killer2Hits = 0; }

SearchStatistics searchStatistics() {
  SearchStatistics s = searchCounters();
  s.timeSpent = timeSettings.timeSpent;
  return s;
}

SearchStatistics searchCounters() {
  SearchStatistics s{};
  s.nodes = nodes;
  s.qNodes = qNodes;
  s.cutCount = cutCount;
  s.qCutCount = qCutCount;
  for (int i = 0; i < COUNTED_MOVE_INDICES; i++) {
    s.cutAtMove[i] = cutAtMove[i];
    s.qCutAtMove[i] = qCutAtMove[i];
  }
  s.hashProbes = hashProbes;
  s.hashValueCuts = hashValueCuts;
  s.hashMoveTries = hashMoveTries;
  s.hashMoveCuts = hashMoveCuts;
  s.nullMoveProbes = nullMoveProbes;
  s.nullMoveCutoffs = nullMoveCutoffs;
  s.futilityProbes = futilityProbes;
  s.futilityHits = futilityHits;
  s.killer1Probes = killer1Probes;
  s.killer1Hits = killer1Hits;
  s.killer2Probes = killer2Probes;
  s.killer2Hits = killer2Hits;
  return s;
}

void settleStatistics(const SearchStatistics& shown) {
  nodes = shown.nodes;
  cutCount = shown.cutCount;
  qCutCount = shown.qCutCount;
  hashProbes = shown.hashProbes;
  hashMoveTries = shown.hashMoveTries;
  nullMoveProbes = shown.nullMoveProbes;
  futilityProbes = shown.futilityProbes;
  killer1Probes = shown.killer1Probes;
  killer2Probes = shown.killer2Probes;
  leaveKillerCounts();
}
