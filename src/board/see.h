// Static exchange evaluation on the live board, members of the position (see.cpp): capturers are lifted off
// their squares so that x-ray attackers behind them join in, and every
// square is put back before the answer is returned. The pieces that bear on
// the target are gathered once per exchange; each step then picks the
// cheapest of them whose line is open.
#pragma once

#include "board/position.h"
#include "types.h"

// a pawn of side that attacks target: its square, or -1
inline int Position::pawnAttacker(int target, int side) const {
  const int pawn = makePiece(PAWN, side);
  const int first = side == BLACK ? target + 15 : target - 17;
  const int second = side == BLACK ? target + 17 : target - 15;
  if (onBoard(first) && board[first] == pawn) return first;
  if (onBoard(second) && board[second] == pawn) return second;
  return -1;
}

// A capture by side whose outcome is known to be below zero without playing
// it out: an enemy pawn guards the target and the mover, not the king, is
// worth more than a pawn above its victim (exchange values). The pawn takes
// back at once; whatever follows, the side that began can win back no more
// than that pawn, and it stops as soon as it is behind.
inline bool Position::seeLosesToPawn(int target, int side, int moverValue, int victimValue) const {
  return moverValue - victimValue > seeValue[PAWN] && pawnAttacker(target, side ^ 1) >= 0;
}
