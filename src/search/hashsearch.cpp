/*
 * Reads and writes the transposition table entry of one search node. The probe returns a stored
 * score when that score settles the node's window, and otherwise hands back the entry for its
 * move. The store turns a finished node into a score, a bound and a move. Both negate the score
 * and shift mates by pos.ply, so a change to one side needs the inverse change on the other.
 */
#include "search/hashsearch.h"

#include <algorithm>

#include "board/position.h"
#include "board/zobrist.h"
#include "flags.h"
#include "search/records.h"
#include "search/threads.h"
#include "search/worker.h"

// a shifted score must stay a score and never turn into a window bound
static int clampScore(int s) { return std::clamp(s, -INFINITE_SCORE + 1, INFINITE_SCORE - 1); }

static bool isShiftableMate(int s, int sign) {
  return sign > 0 ? (s > MATE_BOUND && s != INFINITE_SCORE) : (s < -MATE_BOUND && s != -INFINITE_SCORE);
}

// node score at ply p -> score relative to the node
static int scoreToTable(int s, int p) {
  // A mate 10 plies from the root, found at ply 4, is MATE_SCORE - 10 and becomes MATE_SCORE - 6
  // here; read back at ply 7 it is MATE_SCORE - 13.
  if (isShiftableMate(s, 1)) return clampScore(s + p);
  if (isShiftableMate(s, -1)) return clampScore(s - p);
  return s;
}

// score relative to the node -> node score at ply p
static int scoreFromTable(int s, int p) {
  if (isShiftableMate(s, 1)) return s - p;
  if (isShiftableMate(s, -1)) return s + p;
  return s;
}

int Worker::hashAge() const { return (pos.gamePly / 2) & 3; }

ProbeResult Worker::probeHashInSearch(int depth, int alpha, int beta, int& value, HashEntry& entry) {
  const std::optional<HashEntry> e = transTable.probe(keyLow(pos.hashKey), keyLock(pos.hashKey));
  if (!e || searchStopped()) return ProbeResult::Nothing;
  tally(&SearchStatistics::hashProbes);
  entry = *e;
  if (e->depth < depth) {
    tally(&SearchStatistics::hashMoveTries);
    return ProbeResult::StoredMove;
  }
  int v = scoreFromTable(-e->score, pos.ply);
  int bound = entryBound(*e);
  bool cuts =
      bound == BOUND_EXACT || (bound == BOUND_UPPER && v <= alpha) || (bound == BOUND_LOWER && v >= beta);
  if (!cuts) {
    tally(&SearchStatistics::hashMoveTries);
    return ProbeResult::StoredMove;
  }
  tally(&SearchStatistics::hashValueCuts);
  pv[pos.ply].length = 0;
  value = v;
  return ProbeResult::Cutoff;
}

void Worker::storeHashInSearch(int depth, int entryAlpha, int bestScore, int beta, int movesSearched,
                               bool cutoff, Move move) {
  (void)movesSearched;
  int score, bound;
  if (cutoff) {
    score = beta;
    bound = BOUND_LOWER;
  } else if (bestScore > entryAlpha) {
    // The best move of an exact entry is the first of the node's line, so with an empty line
    // nothing is stored.
    if (pv[pos.ply].length == 0) return;
    score = bestScore;
    bound = BOUND_EXACT;
    move = pv[pos.ply].moves[0];
  } else {
    score = entryAlpha;
    bound = BOUND_UPPER;
  }
  transTable.store(keyLow(pos.hashKey), keyLock(pos.hashKey), -scoreToTable(score, pos.ply), move, depth,
                   bound, hashAge(), uint32_t(nodeCount()), id);
}
