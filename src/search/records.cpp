// Search records: the node and statistics counters, principal variations,
// killer moves and history counters, and the updates that touch several.
#include "search/records.h"

#include <cstring>

#include "board/position.h"

uint64_t nodes;
uint64_t qNodes, cutCount, qCutCount;
uint64_t cutAtMove[5], qCutAtMove[5];
uint64_t hashProbes, hashValueCuts, hashMoveTries, hashMoveCuts;
uint64_t nullMoveProbes, nullMoveCutoffs, futilityProbes, futilityHits;
uint64_t killer1Probes, killer1Hits, killer2Probes, killer2Hits;

PvLine pv[MAX_PLY];
Move killers[MAX_PLY][2];
uint32_t history[2][6][128];

namespace {
constexpr int FIRST_KILLER_SCORE = 199, SECOND_KILLER_SCORE = 198;
constexpr int COUNTED_MOVE_INDICES = 5;

bool matchesKiller(Move move, Move killer) {
  return moveTo(move) == moveTo(killer) && moveSlot(move) == moveSlot(killer) && moveFlags(killer) == 0;
}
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

  Move* slots = killers[ply];
  if (!matchesKiller(move, slots[0]) && !matchesKiller(move, slots[1])) {
    slots[1] = slots[0];
    slots[0] = move;
  }
  int type = pieceType(board[pieceList[wtm].square[moveSlot(move)]]);
  history[wtm][type - 1][moveTo(move)] += uint32_t(depth * depth + 1);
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
  for (auto& pair : killers) {
    for (Move& m : pair) m = withFlags(m, FLAG_NONE);
  }
  std::memset(history, 0, sizeof history);
}
