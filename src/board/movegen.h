// Pseudo-legal move generation, members of the position (movegen.cpp):
// castling first, then the mover's pieces from the tail of its list to the
// king, each piece's steps in pieceDirs order.
#pragma once

#include "board/position.h"
