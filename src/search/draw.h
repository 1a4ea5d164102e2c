// Draws the search recognises without searching: bare material, the
// fifty-move count and repetitions of the game and of the search path
// (Worker::isDraw and Worker::isRepetition, search/worker.h).
#pragma once

#include "board/position.h"

// The position repeats one reached before it, in the game or on the path
// from the root; the look back ends at the last capture, pawn move or null
// move. Worker::isRepetition asks it for the searched position.
bool repeatsEarlierPosition(const Position& pos);
