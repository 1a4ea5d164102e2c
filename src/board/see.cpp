#include "board/see.h"

#include "board/attacks.h"
#include "board/position.h"

namespace {

constexpr int KING_VALUE = 15000;
// the side that started the exchange stops once it is clearly behind
constexpr int GIVE_UP_MARGIN = -2;
constexpr int NOT_GATHERED = -1;

// pawns stand at the tail, so a pawn's slot is found fastest from there
int pawnSlotOn(const PieceList& list, int sq) {
  for (int s = list.tail(); s != 0; s = list.prev[s]) {
    if (list.square[s] == sq) return s;
  }
  return 0;
}

// The pieces of each side, pawns aside, whose step or line points at the
// target, in list order from the king on. A side is gathered the first time
// it is asked; a piece lifted since then has an empty square and is passed.
struct Attackers {
  int target;
  int count[2] = {NOT_GATHERED, NOT_GATHERED};
  uint8_t square[2][PieceList::MAX_SLOTS];
  uint8_t slot[2][PieceList::MAX_SLOTS];

  explicit Attackers(int t) : target(t) {}

  void gather(int side) {
    const PieceList& list = pieceList[side];
    int n = 0;
    for (int s = list.head(); s != 0; s = list.next[s]) {
      const int sq = list.square[s];
      const int type = pieceType(board[sq]);
      if (type == PAWN) break;
      if (attackMask[DIFF_OFFSET + target - sq] & (1 << type)) {
        square[side][n] = uint8_t(sq);
        slot[side][n++] = uint8_t(s);
      }
    }
    count[side] = n;
  }

  // The cheapest attacker of side: a pawn first, then the candidate nearest
  // the tail of the list whose way is clear. Its square, or -1; index is
  // its place among the candidates, -1 for a pawn.
  int cheapest(int side, int& index) {
    const int pawn = makePiece(PAWN, side);
    const int first = side == BLACK ? target + 15 : target - 17;
    const int second = side == BLACK ? target + 17 : target - 15;
    index = -1;
    if (onBoard(first) && board[first] == pawn) return first;
    if (onBoard(second) && board[second] == pawn) return second;
    if (count[side] == NOT_GATHERED) gather(side);
    for (int k = count[side] - 1; k >= 0; k--) {
      const int sq = square[side][k];
      const int piece = board[sq];
      if (piece == EMPTY) continue;
      if (!isSlider[pieceType(piece)] || isPathClear(sq, target)) {
        index = k;
        return sq;
      }
    }
    return -1;
  }
};

// onTarget: the value the last capture put on the target; balance: the
// material after it from the last capturer's side; the result is seen from
// the side that captures next.
int exchange(Attackers& attackers, int onTarget, int balance, int capturer, int originalSide) {
  int index;
  const int sq = attackers.cheapest(capturer, index);
  if (sq < 0) return -balance;
  if (onTarget == KING_VALUE) return -KING_VALUE;
  const int r = int16_t(onTarget - balance);
  if (capturer == originalSide && r < GIVE_UP_MARGIN) return r;
  const int piece = board[sq];
  board[sq] = EMPTY;
  const int h = exchange(attackers, seeValue[pieceType(piece)], r, capturer ^ 1, originalSide);
  board[sq] = uint8_t(piece);
  return r < -h ? r : int16_t(-h);
}

}  // namespace

int leastValuableAttacker(int target) {
  const int side = wtm ^ 1;
  Attackers attackers(target);
  int index;
  const int sq = attackers.cheapest(side, index);
  if (sq < 0) return 0;
  return index < 0 ? pawnSlotOn(pieceList[side], sq) : attackers.slot[side][index];
}

int see(Move move) {
  const int side = wtm, target = moveTo(move);
  const int captured = isCapture(move) ? seeValue[pieceType(board[target])] : 0;
  const int from = pieceList[side].square[moveSlot(move)];
  const int piece = board[from];
  board[from] = EMPTY;
  Attackers attackers(target);
  const int r = exchange(attackers, seeValue[pieceType(piece)], captured, side ^ 1, side);
  board[from] = uint8_t(piece);
  return int16_t(-r);
}
