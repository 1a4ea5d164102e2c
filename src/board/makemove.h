// Make and unmake of moves and null moves, members of the position
// (makemove.cpp), in place: everything a move destroys goes into the ply
// record of the new ply, so unmake restores it exactly.
#pragma once

#include <cstdint>

#include "board/position.h"

// The null move as the search plays it: the repetition test looks back no
// further than the position after it, the fifty-move count goes on as it
// stands, and the key drops the en-passant square the move removes; the undo
// puts back exactly what it changed.
struct NullMoveUndo {
  int repetitionFloor;
  uint8_t epFile;
  uint8_t to;
};
