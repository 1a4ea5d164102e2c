#include "search/alphabeta.h"

#include "board/attacks.h"
#include "board/consistency.h"
#include "board/makemove.h"
#include "board/ordering.h"
#include "board/position.h"
#include "board/psqt.h"
#include "board/zobrist.h"
#include "eval/evaluate.h"
#include "flags.h"
#include "hash/transtable.h"
#include "search/draw.h"
#include "search/hashsearch.h"
#include "search/picker.h"
#include "search/quiesce.h"
#include "search/records.h"
#include "search/searchparams.h"
#include "search/threads.h"
#include "search/worker.h"
#include "timectl/timecontrol.h"

void Worker::countNode() {
  tally(&SearchStatistics::nodes);
  noteSelDepth();
  if ((nodeCount() & NODE_POLL_MASK) == NODE_POLL_MASK) pollSearch();
}

// Called with the move made. Captures, promotions, castling, checks and
// passed-pawn pushes are searched to full depth, and so are the first few
// moves, which carry most of the cutoffs.
int Worker::lateMoveReduction(Move move, int depth, int legal, bool inCheck) const {
  if (depth < LMR_MIN_DEPTH || moveFlags(move) != 0 || inCheck || legal < LMR_FULL_MOVES) return 0;
  const int mover = pos.wtm ^ 1;
  const int to = moveTo(move);
  if (pieceType(pos.board[to]) == PAWN && isPassedPawn(pos, fileOf(to), mover)) return 0;
  return (legal >= LMR_DEEP_MOVES && depth <= LMR_DEEP_MAX_DEPTH) ? 2 : 1;
}

// A later move: null window first (reduced for late quiet moves), then the
// full window once it beats alpha.
int Worker::searchLaterMove(Move move, int depth, int alpha, int beta, int legal, bool inCheck) {
  const int r = lateMoveReduction(move, depth, legal, inCheck);
  const bool pvNode = beta > alpha + 1;
  int score = -alphaBeta(depth - 1 - r, -alpha - 1, -alpha, false, r);
  if (searchStopped()) return score;
  if (score > alpha && (pvNode || r > 0)) score = -alphaBeta(depth - 1, -beta, -alpha, false, 0);
  return score;
}

void Worker::countFirstMoveCut(Move move, bool hashMoveTaken) {
  if (hashMoveTaken)
    tally(&SearchStatistics::hashMoveCuts);
  else if (moveScore(move) == FIRST_KILLER_SCORE)
    tally(&SearchStatistics::killer1Hits);
  else if (moveScore(move) == SECOND_KILLER_SCORE)
    tally(&SearchStatistics::killer2Hits);
}

int Worker::alphaBeta(int depth, int alpha, int beta, bool afterNullMove, int reduction) {
  // 1. ply limit and draws
  if (pos.ply > SEARCH_PLY_LIMIT || isDraw()) {
    pv[pos.ply].length = 0;
    return DRAW_SCORE;
  }

  // 2. check extension; a reduced move that gives check gets its plies back
  // below the first ply every position was reached by legal moves
  const bool inCheck = pos.ply >= 2 ? pos.lastMoveGivesCheck() : pos.sideToMoveInCheck();
  if (inCheck) depth += 1 + reduction;

  // 3. mate distance: no line from here can beat a mate already found
  if (alpha >= MATE_SCORE - pos.ply) return alpha;
  if (beta <= -(MATE_SCORE - pos.ply)) return beta;

  // 4. futility near the leaves
  if (depth <= FUTILITY_MAX_DEPTH && !inCheck && beta < MATE_BOUND && futilityPrune(depth, beta)) return beta;

  // 5. horizon
  if (depth < 1) return quiesce(alpha, beta);

  // 6. transposition table: a decided value ends the node, a move goes first
  int hashValue = 0;
  HashEntry entry{};
  const ProbeResult probe = probeHashInSearch(depth, alpha, beta, hashValue, entry);
  if (probe == ProbeResult::Cutoff) return hashValue;
  bool hashMoveFlag = probe == ProbeResult::StoredMove;

  // 7. count the node
  countNode();

  // 8. null move: give the opponent a free move; if we still beat beta, cut
  if (!afterNullMove && tryNullMove(depth, beta, inCheck)) return beta;

  // 9. the children restore the running sums from this record
  pos.saveScores();
  if (searchStopped()) return alpha;

  // 10. move loop; moves put off while other threads search them come last
  const int alphaOnEntry = alpha;
  const bool spread = depth >= SPREAD_MIN_DEPTH && spreadOut.load(std::memory_order_relaxed);
  // a move put off keeps its place in the order for the reductions
  Move putOff[MAX_PUT_OFF];
  int putOffNumber[MAX_PUT_OFF];
  int putOffCount = 0, putOffTaken = 0;
  Move list[MAX_MOVES];
  int count = PICKER_NOT_GENERATED;
  int legal = 0;
  Move firstLegal = NO_MOVE;
  Move cutMove = NO_MOVE;
  for (int index = 0;; ++index) {
    Move move;
    int number = legal + putOffCount;
    if (index < count) {
      move = nextMove(list, index, count, hashMoveFlag, &entry, pos.wtm, false);
      if (count == 0) break;
      pos.makeMove(move);
      if (!pos.isLegal(move, inCheck)) {
        pos.unmakeMove(move);
        continue;
      }
      if (spread && legal > 0 && putOffCount < MAX_PUT_OFF && othersSearching(pos.hashKey)) {
        pos.unmakeMove(move);
        putOff[putOffCount] = move;
        putOffNumber[putOffCount++] = number;
        continue;
      }
    } else if (putOffTaken < putOffCount) {
      number = putOffNumber[putOffTaken];
      move = putOff[putOffTaken++];
      pos.makeMove(move);
    } else {
      break;
    }
    transTable.prefetch(keyLow(pos.hashKey));
    pos.updateScoresForMove(move);
    checkPositionIfAsked(pos);

    const uint64_t key = pos.hashKey;
    if (spread) markSearching(key);
    int score;
    if (legal == 0) {
      firstLegal = move;
      score = -alphaBeta(depth - 1, -beta, -alpha, false, 0);
    } else {
      score = searchLaterMove(move, depth, alpha, beta, number, inCheck);
    }
    if (spread) unmarkSearching(key);
    if (searchStopped()) {
      pos.unmakeMove(move);
      checkPositionIfAsked(pos);
      return alpha;
    }
    ++legal;
    if (score >= beta) {
      pos.unmakeMove(move);
      checkPositionIfAsked(pos);
      cutMove = move;
      break;
    }
    if (score > alpha) {
      alpha = score;
      updatePv(move);
    }
    pos.unmakeMove(move);
    checkPositionIfAsked(pos);
  }

  // 11. store and return
  if (legal > 0) {
    const bool cutoff = !isNoMove(cutMove);
    storeHashInSearch(depth, alphaOnEntry, alpha, beta, legal, cutoff, cutoff ? cutMove : firstLegal);
    if (!cutoff) return alpha;
    if (legal == 1) countFirstMoveCut(cutMove, hashMoveFlag);
    updateKillersAndHistory(cutMove, depth, legal - 1);
    return beta;
  }

  // 12. no legal move: mated or stalemate
  if (alphaOnEntry > MATE_BOUND) return alpha;
  pv[pos.ply].length = 0;
  return inCheck ? pos.ply - MATE_SCORE : DRAW_SCORE;
}

bool Worker::tryNullMove(int depth, int beta, bool inCheck) {
  if (depth < NULL_MOVE_MIN_DEPTH || inCheck) return false;
  // with pawns and one minor piece at most, zugzwang is too likely
  if (pos.materialWeight[pos.wtm] - pos.pieceCount[pos.wtm] < NULL_MOVE_MIN_PIECE_MATERIAL) return false;
  tally(&SearchStatistics::nullMoveProbes);

  const NullMoveUndo undo = pos.makeSearchNullMove();
  checkPositionIfAsked(pos);

  const int r = depth >= NULL_MOVE_DEEP_DEPTH ? NULL_MOVE_DEEP_REDUCTION : NULL_MOVE_REDUCTION;
  const int score = -alphaBeta(depth - r - 1, -beta, -beta + 1, true, 0);

  pos.unmakeSearchNullMove(undo);
  checkPositionIfAsked(pos);

  if (searchStopped() || score < beta) return false;
  tally(&SearchStatistics::nullMoveCutoffs);
  return true;
}

bool Worker::futilityPrune(int depth, int beta) {
  // after a capture the running sums lag behind the exchange; after a null
  // move the opponent's threat is what counts
  if (pos.currentRecord().captured != EMPTY || pos.previousRecord().to == NULL_MOVE_MARK) return false;
  tally(&SearchStatistics::futilityProbes);
  const int margin = depth > 1 ? FUTILITY_MARGIN_DEPTH2 : FUTILITY_MARGIN_DEPTH1;
  if (pos.fastEval(pos.wtm) <= beta + margin) return false;
  tally(&SearchStatistics::futilityHits);
  return true;
}
