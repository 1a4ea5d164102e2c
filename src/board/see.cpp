#include "board/see.h"

#include "board/attacks.h"
#include "board/position.h"

namespace {

constexpr int KING_VALUE = 15000;
// the side that started the exchange stops once it is clearly behind
constexpr int GIVE_UP_MARGIN = -2;

struct Lifted {
  int side, slot, square, piece;
};

Lifted lift(int side, int slot) {
  PieceList& list = pieceList[side];
  Lifted l{side, slot, list.square[slot], 0};
  l.piece = board[l.square];
  list.unlink(slot);
  board[l.square] = EMPTY;
  return l;
}

void putBack(const Lifted& l) {
  board[l.square] = uint8_t(l.piece);
  pieceList[l.side].relink(l.slot);
}

// pawns stand at the tail, so a pawn's slot is found fastest from there
int pawnSlotOn(const PieceList& list, int sq) {
  for (int s = list.tail(); s != 0; s = list.prev[s]) {
    if (list.square[s] == sq) return s;
  }
  return 0;
}

int seeExchange(int target, int onTarget, int balance, int originalSide) {
  int attacker = leastValuableAttacker(target);
  if (attacker == 0) return -balance;
  if (onTarget == KING_VALUE) return -KING_VALUE;
  int r = int16_t(onTarget - balance);
  if (wtm != originalSide && r < GIVE_UP_MARGIN) return r;
  int side = wtm ^ 1;
  Lifted l = lift(side, attacker);
  wtm ^= 1;
  int h = seeExchange(target, seeValue[pieceType(l.piece)], r, originalSide);
  wtm ^= 1;
  putBack(l);
  return r < -h ? r : int16_t(-h);
}

}  // namespace

int leastValuableAttacker(int target) {
  int side = wtm ^ 1;
  const PieceList& list = pieceList[side];
  int pawn = makePiece(PAWN, side);
  int first = side == BLACK ? target + 15 : target - 17;
  int second = side == BLACK ? target + 17 : target - 15;
  if (onBoard(first) && board[first] == pawn) return pawnSlotOn(list, first);
  if (onBoard(second) && board[second] == pawn) return pawnSlotOn(list, second);
  // The cheapest attacker is the one nearest the tail. Walking from the king
  // to the first pawn and testing the candidates backwards finds the same one
  // without stepping over the pawns.
  uint8_t candidates[PieceList::MAX_SLOTS];
  int n = 0;
  for (int s = list.head(); s != 0; s = list.next[s]) {
    int sq = list.square[s];
    int type = pieceType(board[sq]);
    if (type == PAWN) break;
    if (attackMask[DIFF_OFFSET + target - sq] & (1 << type)) candidates[n++] = uint8_t(s);
  }
  while (n > 0) {
    int s = candidates[--n];
    int sq = list.square[s];
    if (!isSlider[pieceType(board[sq])] || isPathClear(sq, target)) return s;
  }
  return 0;
}

int see(Move move) {
  int side = wtm;
  int target = moveTo(move);
  int captured = isCapture(move) ? seeValue[pieceType(board[target])] : 0;
  Lifted x = lift(side, moveSlot(move));
  int r = seeExchange(target, seeValue[pieceType(x.piece)], captured, side);
  putBack(x);
  return int16_t(-r);
}
