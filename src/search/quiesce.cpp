/*
 * Scores a position for the side to move by following captures alone. A call tries the cheap
 * running sums first, then the full evaluation, and only then makes captures, calling itself with
 * the window negated and swapped. Position, pv rows and counters belong to the worker, so each
 * made move is taken back before any return.
 */
#include "search/quiesce.h"

#include <iterator>

#include "board/consistency.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/psqt.h"
#include "eval/evaluate.h"
#include "flags.h"
#include "search/capturepicker.h"
#include "search/records.h"
#include "search/searchparams.h"
#include "search/threads.h"
#include "search/worker.h"
#include "timectl/timecontrol.h"

// the material weight a capture wins; en passant lands on an empty square
int Worker::capturedWeight(Move move) const {
  if (isEnPassant(move)) return pieceWeight[PAWN];
  return pieceWeight[pieceType(pos.board[moveTo(move)])];
}

void Worker::countQuiescenceNode() {
  tally(&SearchStatistics::nodes);
  tally(&SearchStatistics::qNodes);
  if ((nodeCount() & NODE_POLL_MASK) == NODE_POLL_MASK) pollSearch();
}

int Worker::quiesce(int alpha, int beta) {
  pv[pos.ply].length = 0;
  noteSelDepth();
  if (pos.ply > SEARCH_PLY_LIMIT) return DRAW_SCORE;
  pos.saveScores();

  const bool shortcutsSafe = pos.materialWeight[BLACK] + pos.materialWeight[WHITE] > SHORTCUT_MATERIAL_FLOOR;
  const int fast = shortcutsSafe ? pos.fastEval(pos.wtm) : 0;
  if (shortcutsSafe && fast > beta + LAZY_CUTOFF_MARGIN) return beta;

  const int standPat = -int16_t(evaluate(pos, pawns));
  if (standPat >= beta) return beta;
  if (standPat > alpha) alpha = standPat;

  // Reached only when neither estimate cut the node, so nodes cut above are missing from both
  // counters.
  countQuiescenceNode();
  if (searchStopped()) return alpha;

  CaptureList captures;
  int searched = 0;
  for (Move move = nextCapture(captures); !isNoMove(move); move = nextCapture(captures)) {
    // the list is sorted: from the first losing capture on nothing is better
    if (moveScore(move) < LOSING_CAPTURE_BYTE) break;
    // At alpha 0, a capture of weight 1 is skipped when fast is below -800.
    if (shortcutsSafe && fast + DELTA_PER_WEIGHT * capturedWeight(move) < alpha - DELTA_MARGIN) continue;

    pos.makeMove(move);
    if (pieceType(pos.currentRecord().captured) == KING) {
      pos.unmakeMove(move);
      return MATE_SCORE;
    }
    pos.updateScoresForMove(move);
    checkPositionIfAsked(pos);
    const int score = -quiesce(-beta, -alpha);
    if (searchStopped()) {
      // the reply was cut short: its score means nothing
      pos.unmakeMove(move);
      checkPositionIfAsked(pos);
      return alpha;
    }
    if (score >= beta) {
      pos.unmakeMove(move);
      checkPositionIfAsked(pos);
      countQuiescenceCut(searched);
      return beta;
    }
    if (score > alpha) {
      // The move must still be made here: updatePv reads the line at the current ply and writes
      // the one above it.
      updatePv(move);
      alpha = score;
    }
    // Captures skipped by the delta test do not count, so a cut reports how many were searched
    // before it.
    ++searched;
    pos.unmakeMove(move);
    checkPositionIfAsked(pos);
  }
  return alpha;
}
