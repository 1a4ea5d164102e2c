#include "board/see.h"

#include "board/attacks.h"
#include "board/position.h"

namespace {

constexpr int KING_VALUE = 15000;
// the side that started the exchange stops once it is clearly behind
constexpr int GIVE_UP_MARGIN = -2;
constexpr int NOT_GATHERED = -1;
// every piece of the board can join an exchange at most once
constexpr int MAX_EXCHANGE = 2 * PieceList::MAX_SLOTS;

// the slot of the piece on sq, searched from the tail, where pawns stand
int slotOn(const PieceList& list, int sq) {
  for (int s = list.tail(); s != 0; s = list.prev[s]) {
    if (list.square[s] == sq) return s;
  }
  return 0;
}

}  // namespace

// The pieces of each side, pawns aside, whose step or line points at the
// target, in list order from the king on. A side is gathered the first time
// it is asked; a piece lifted since then has an empty square and is passed.
struct ExchangeAttackers {
  const Position& pos;
  int target;
  int count[2] = {NOT_GATHERED, NOT_GATHERED};
  uint8_t square[2][PieceList::MAX_SLOTS];

  ExchangeAttackers(const Position& p, int t) : pos(p), target(t) {}

  // Out of line, so that the walk keeps its own registers. Every piece is
  // written down and only those that bear on the target are kept: a store
  // costs less than a branch the predictor cannot learn.
  [[gnu::noinline]] void gather(int side) {
    const PieceList& list = pos.pieceList[side];
    const uint8_t* const fromTarget = attackMask + DIFF_OFFSET + target;  // indexed by -square
    uint8_t* const squares = square[side];
    unsigned n = 0;
    for (unsigned s = list.next[0]; s != 0; s = list.next[s]) {
      const unsigned sq = list.square[s];
      const unsigned type = unsigned(pos.board[sq]) >> 1;
      if (type == PAWN) break;
      squares[n] = uint8_t(sq);
      n += (unsigned(fromTarget[-int(sq)]) >> type) & 1;
    }
    count[side] = int(n);
  }

  // The cheapest attacker of side: a pawn first, then the candidate nearest
  // the tail of the list whose way is clear. Its square, or -1.
  int cheapest(int side) {
    const int pawn = pos.pawnAttacker(target, side);
    if (pawn >= 0) return pawn;
    if (count[side] == NOT_GATHERED) gather(side);
    for (int k = count[side] - 1; k >= 0; k--) {
      const int sq = square[side][k];
      const int piece = pos.board[sq];
      if (piece == EMPTY) continue;
      if (!isSlider[pieceType(piece)] || pos.isPathClear(sq, target)) return sq;
    }
    return -1;
  }
};

// The exchange after the first capture, seen from the side that captures
// next (side ^ 1). onTarget: the value the last capture put on the target;
// balance: the material after it from the last capturer's side. Down the
// exchange each capture is made by lifting the capturer; the outcome then
// folds back up: at every step the side to reply either stands (r) or
// answers (-h), and takes the smaller.
int Position::exchange(ExchangeAttackers& attackers, int onTarget, int balance, int side) {
  int gain[MAX_EXCHANGE];
  uint8_t liftedSquare[MAX_EXCHANGE], liftedPiece[MAX_EXCHANGE];
  int depth = 0, capturer = side ^ 1, h;
  for (;;) {
    const int sq = attackers.cheapest(capturer);
    if (sq < 0) {
      h = -balance;
      break;
    }
    if (onTarget == KING_VALUE) {
      h = -KING_VALUE;
      break;
    }
    const int r = int16_t(onTarget - balance);
    if (capturer == side && r < GIVE_UP_MARGIN) {
      h = r;
      break;
    }
    const int piece = board[sq];
    board[sq] = EMPTY;
    gain[depth] = r;
    liftedSquare[depth] = uint8_t(sq);
    liftedPiece[depth++] = uint8_t(piece);
    onTarget = seeValue[pieceType(piece)];
    balance = r;
    capturer ^= 1;
  }
  while (depth > 0) {
    depth--;
    board[liftedSquare[depth]] = liftedPiece[depth];
    const int r = gain[depth];
    h = r < -h ? r : int16_t(-h);
  }
  return h;
}

int Position::leastValuableAttacker(int target) {
  const int side = wtm ^ 1;
  ExchangeAttackers attackers(*this, target);
  const int sq = attackers.cheapest(side);
  if (sq < 0) return 0;
  return slotOn(pieceList[side], sq);
}

int Position::see(Move move) {
  const int side = wtm, target = moveTo(move);
  const int captured = isCapture(move) ? seeValue[pieceType(board[target])] : 0;
  const int from = pieceList[side].square[moveSlot(move)];
  const int piece = board[from];
  board[from] = EMPTY;
  ExchangeAttackers attackers(*this, target);
  const int r = exchange(attackers, seeValue[pieceType(piece)], captured, side);
  board[from] = uint8_t(piece);
  return int16_t(-r);
}
