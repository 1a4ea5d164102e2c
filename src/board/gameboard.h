// The game board: the reset to the initial position and a move played for
// good, after which its record becomes ply 0 and the key window moves on.
#pragma once

#include "types.h"

// the initial position with its running sums, key and game ply count
void resetGameBoard();

// the running sums after a game move: as kept move by move, and recounted
struct ScoreCheck {
  int fastOpening, fastEndgame, opening, endgame;
  bool agrees() const { return fastOpening == opening && fastEndgame == endgame; }
};

// plays a legal move of the side to move for good; the recount stays in the
// running sums whether or not it agrees
ScoreCheck makeGameMove(Move move);
