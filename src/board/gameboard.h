// The game board: the reset to the initial position and a move played for
// good, after which its record becomes ply 0 and the key window moves on
// (members of the position, gameboard.cpp).
#pragma once

#include "board/position.h"

// the running sums after a game move: as kept move by move, and recounted
struct ScoreCheck {
  int fastOpening, fastEndgame, opening, endgame;
  bool agrees() const { return fastOpening == opening && fastEndgame == endgame; }
};
