#include "board/ordering.h"

#include <cstring>

#include "board/position.h"
#include "board/psqt.h"
#include "board/see.h"

namespace {

constexpr int KING_CAPTURE_SCORE = 255;
constexpr int LAST_QUIET_SCORE = 197;
constexpr int QUIET_BASE = 96;     // quiet moves: half the piece-square gain around this
constexpr int HISTORY_BASE = 128;  // quiet moves with history: 128 to 191
constexpr int HISTORY_SPAN = 64;
constexpr uint32_t HISTORY_THRESHOLD = 3;
constexpr int QUEEN_VALUE = 120;  // a gain above this is the king
// promotion bonus by the promotion field: queen, knight, rook, bishop
constexpr int promotionBonus[5] = {0, 1200, 400, 600, 400};

inline int winningScore(int gain, int risk) { return (gain - risk / 16) / 32 - 56; }

}  // namespace

inline int Position::moverPiece(Move m) const { return board[pieceList[wtm].square[moveSlot(m)]]; }

int Position::scoreTacticalMove(Move m, int piece) {
  int flags = moveFlags(m);
  int risk = seeValue[pieceType(piece)];
  int gain = 0;
  if (flags & FLAG_CAPTURE) {
    gain = seeValue[pieceType(board[moveTo(m)])];
    // only a winning exchange changes the score: one that loses to a pawn is
    // not worth playing out
    if (gain <= risk && (pieceType(piece) == KING || !seeLosesToPawn(moveTo(m), wtm, risk, gain))) {
      int e = see(m);
      if (e > 0) {
        gain = e;
        risk = 0;
      }
    }
    if (gain > QUEEN_VALUE) return 0;
  }
  gain += promotionBonus[flags & FLAG_PROMO_MASK];
  if (gain >= risk) return winningScore(gain, risk);
  if (pieceType(piece) == KING) return gain / 10;
  return (risk - gain) / 2;
}

namespace {

bool matchesKiller(Move move, Move killer) {
  return moveTo(move) == moveTo(killer) && moveSlot(move) == moveSlot(killer) && moveFlags(killer) == 0;
}

}  // namespace

int Position::quickCaptureScore(Move m) const {
  const int flags = moveFlags(m);
  const int piece = moverPiece(m);
  const int risk = pieceValue[pieceType(piece)];
  int gain = (flags & FLAG_CAPTURE) ? pieceValue[pieceType(board[moveTo(m)])] : 0;
  if ((flags & FLAG_CAPTURE) && gain > QUEEN_VALUE) return CAPTURES_THE_KING;
  gain += promotionBonus[flags & FLAG_PROMO_MASK];
  if (gain > risk) return winningScore(gain, risk) & 0xFF;
  // the king's exchange never comes out below zero: it takes a piece nobody
  // guards, or it is taken itself, which the exchange counts as a win
  if (pieceType(piece) == KING) return EVEN_CAPTURE_SCORE;
  const int moverValue = seeValue[pieceType(piece)];
  const int victimValue = (flags & FLAG_CAPTURE) ? seeValue[pieceType(board[moveTo(m)])] : 0;
  // a victim worth the mover or more: the reply at best wins the mover back
  // and the first side may stand, so the exchange is never below zero
  if (moverValue <= victimValue) return EVEN_CAPTURE_SCORE;
  // byte 0, as the exchange that certainly loses would give
  if (seeLosesToPawn(moveTo(m), wtm, moverValue, victimValue)) return 0;
  return CAPTURE_NEEDS_SEE;
}

void Position::scoreCaptures(Move* list, int n) {
  for (int i = 0; i < n; i++) {
    const Move m = list[i];
    int score = quickCaptureScore(m);
    if (score == CAPTURES_THE_KING) {
      list[i] = withScore(m, KING_CAPTURE_SCORE);
      return;
    }
    if (score == CAPTURE_NEEDS_SEE) score = captureScoreFromSee(see(m));
    list[i] = withScore(m, score);
  }
}

namespace {

// The moves of one side, with what the ordering needs of the piece that
// makes them. The generator hands out each piece's moves together, so the
// piece is looked up once for all of them.
template <int Side>
class MoverCache {
 public:
  MoverCache(const Position& pos, const MoveHistory& history) : pos_(pos), history_(history) {}
  // the slot's piece, its piece-square row and its history counters
  void load(int slot) {
    if (slot == slot_) return;
    slot_ = slot;
    from_ = pos_.pieceList[Side].square[slot];
    piece_ = pos_.board[from_];
    const int type = pieceType(piece_);
    table_ = pst[type - 1][0];
    counters_ = history_.counters[Side][type - 1];
    fromValue_ = table_[pstIndex(from_, Side)];
  }
  int piece() const { return piece_; }
  uint32_t counter(int to) const { return counters_[to]; }
  // half the piece-square gain of a quiet move to `to`, around QUIET_BASE
  int quietScore(int to) const { return (table_[pstIndex(to, Side)] - fromValue_) / 2 + QUIET_BASE; }

 private:
  const Position& pos_;
  const MoveHistory& history_;
  int slot_ = -1;
  int from_ = 0, piece_ = 0, fromValue_ = 0;
  const int8_t* table_ = nullptr;
  const uint32_t* counters_ = nullptr;
};

}  // namespace

// Quiet moves first get half their piece-square gain; those whose history
// counter passes the threshold are then rescored by where the counter lies
// between the smallest and the largest counter of the plain quiet moves.
// Only moves that can be rescored read their counter: the hash move and the
// killers score above LAST_QUIET_SCORE, and captures never are.
template <int Side>
void Position::scoreMovesOf(Move* list, int n, Move best, const MoveHistory& history) {
  // locals: every store into the list could otherwise alias the killers and counters
  const Move killer0 = history.killers[ply][0], killer1 = history.killers[ply][1];
  MoverCache<Side> mover(*this, history);
  uint32_t hmax = 0, hmin = ~uint32_t(0);
  // moves whose history counter will replace their score, and that counter
  uint8_t rescored[MAX_MOVES];
  uint32_t counter[MAX_MOVES];
  int rescoredCount = 0;
  for (int i = 0; i < n; i++) {
    const Move m = list[i];
    const int to = moveTo(m);
    mover.load(moveSlot(m));
    uint32_t h;
    if (sameMove(m, best)) {
      list[i] = withScore(m, HASH_MOVE_SCORE);
      continue;
    } else if (board[to] != EMPTY || (moveFlags(m) & FLAG_PROMO_MASK)) {
      const Move scored = withScore(m, scoreTacticalMove(m, mover.piece()));
      list[i] = scored;
      if (moveScore(scored) > LAST_QUIET_SCORE || isCapture(scored)) continue;
      h = mover.counter(to);
    } else if (sameMove(m, killer0)) {
      list[i] = withScore(m, FIRST_KILLER_SCORE);
      continue;
    } else if (sameMove(m, killer1)) {
      list[i] = withScore(m, SECOND_KILLER_SCORE);
      continue;
    } else {
      h = mover.counter(to);
      if (h > hmax) hmax = h;
      if (h < hmin) hmin = h;
      const Move scored = withScore(m, mover.quietScore(to));
      list[i] = scored;
      if (moveScore(scored) > LAST_QUIET_SCORE || isCapture(scored)) continue;
    }
    if (h <= HISTORY_THRESHOLD) continue;
    rescored[rescoredCount] = uint8_t(i);
    counter[rescoredCount++] = h;
  }
  uint32_t span = hmax + 1 - hmin;
  if (span == 0) span = 1;  // counters near the 32-bit limit must not divide by zero
  for (int k = 0; k < rescoredCount; k++) {
    const int i = rescored[k];
    list[i] = withScore(list[i], int(((counter[k] - hmin) * HISTORY_SPAN) / span + HISTORY_BASE));
  }
}

void Position::scoreMoves(Move* list, int n, Move best, const MoveHistory& history) {
  if (wtm == WHITE) {
    scoreMovesOf<WHITE>(list, n, best, history);
  } else {
    scoreMovesOf<BLACK>(list, n, best, history);
  }
}

void sortByScore(Move* list, int n) {
  for (int pass = 1; pass < n; pass++) {
    bool exchanged = false;
    for (int i = 0; i < n - pass; i++) {
      if (moveScore(list[i + 1]) > moveScore(list[i])) {
        Move t = list[i];
        list[i] = list[i + 1];
        list[i + 1] = t;
        exchanged = true;
      }
    }
    if (!exchanged) break;
  }
}

void Position::rememberQuietCutoff(Move move, int depth, MoveHistory& history) const {
  Move* slots = history.killers[ply];
  if (!matchesKiller(move, slots[0]) && !matchesKiller(move, slots[1])) {
    slots[1] = slots[0];
    slots[0] = move;
  }
  int type = pieceType(board[pieceList[wtm].square[moveSlot(move)]]);
  history.counters[wtm][type - 1][moveTo(move)] += uint32_t(depth * depth + 1);
}

void MoveHistory::clear() {
  for (auto& pair : killers) {
    for (Move& m : pair) m = withFlags(m, FLAG_NONE);
  }
  std::memset(counters, 0, sizeof counters);
}
