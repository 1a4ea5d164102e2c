// The debug consistency check of a position (Position::isConsistent) and
// the switch that has the search run it after every move it makes and takes
// back.
#pragma once

#include <cassert>

#include "board/position.h"

// off unless a debug run asks for it; release builds never check
extern const bool& checkEveryMove;
void setCheckEveryMove(bool on);
inline void checkPositionIfAsked([[maybe_unused]] const Position& pos) {
  assert(!checkEveryMove || pos.isConsistent());
}
