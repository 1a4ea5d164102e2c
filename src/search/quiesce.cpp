/*
 * Plays out captures by recursion, with the static score as a floor the side to move may settle
 * for. Results stay within alpha and beta, except the draw score at the ply limit and the mate
 * score when a king is taken. Once a capture is made, each way out of the loop body unmakes it
 * first.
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
#include "timectl/timecontrol.h"

namespace {

// the material weight a capture wins; en passant lands on an empty square
int capturedWeight(Move move) {
  if (isEnPassant(move)) return pieceWeight[PAWN];
  return pieceWeight[pieceType(board[moveTo(move)])];
}

void countQuiescenceNode() {
  count(&SearchStatistics::nodes);
  count(&SearchStatistics::qNodes);
  if ((nodeCount() & NODE_POLL_MASK) == NODE_POLL_MASK) pollSearch();
}

}  // namespace

int quiesce(int alpha, int beta) {
  pv[ply].length = 0;
  if (ply > SEARCH_PLY_LIMIT) return DRAW_SCORE;
  saveScores();

  // With little material left both the lazy cutoff and the delta test are off, so the 0 in fast is
  // never compared.
  const bool shortcutsSafe = materialWeight[BLACK] + materialWeight[WHITE] > SHORTCUT_MATERIAL_FLOOR;
  const int fast = shortcutsSafe ? fastEval(wtm) : 0;
  if (shortcutsSafe && fast > beta + LAZY_CUTOFF_MARGIN) return beta;

  const int standPat = -int16_t(evaluate());
  if (standPat >= beta) return beta;
  if (standPat > alpha) alpha = standPat;

  // Nodes that returned above are not counted and do not poll either.
  countQuiescenceNode();
  if (searchStopped()) return alpha;

  CaptureList captures;
  int searched = 0;
  for (Move move = nextCapture(captures); !isNoMove(move); move = nextCapture(captures)) {
    // the list is sorted: from the first losing capture on nothing is better
    if (moveScore(move) < LOSING_CAPTURE_BYTE) break;
    // Has to run before makeMove, while the victim still stands on the target square that
    // capturedWeight reads.
    if (shortcutsSafe && fast + DELTA_PER_WEIGHT * capturedWeight(move) < alpha - DELTA_MARGIN) continue;

    makeMove(move);
    if (pieceType(currentRecord().captured) == KING) {
      unmakeMove(move);
      return MATE_SCORE;
    }
    updateScoresForMove(move);
    checkPositionIfAsked();
    // A window of 10 to 50 becomes -50 to -10 for the reply, and its -30 comes back as 30.
    const int score = -quiesce(-beta, -alpha);
    if (searchStopped()) {
      // the reply was cut short: its score means nothing
      unmakeMove(move);
      checkPositionIfAsked();
      return alpha;
    }
    if (score >= beta) {
      unmakeMove(move);
      checkPositionIfAsked();
      countQuiescenceCut(searched);
      return beta;
    }
    if (score > alpha) {
      updatePv(move);
      alpha = score;
    }
    ++searched;
    unmakeMove(move);
    checkPositionIfAsked();
  }
  return alpha;
}
