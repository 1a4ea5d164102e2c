// Legality of a generated move decided before it is made, members of the
// position (legality.cpp): the checks and
// pins of the side to move, found once per position, and the legal-move
// count that perft takes at its last ply without making the moves. An
// ordinary move is legal unless it takes a pinned piece off its line, a king
// move unless its square is attacked. Relies on the attack tables and on the
// list order (no piece after the first pawn) of the position.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "types.h"

// What the side to move's king faces, read off the board once per position.
struct KingWatch {
  int king;              // square of the side to move's king
  int checkers;          // pieces giving check
  int checker;           // with a single checker: its square
  bool checkerSlides;    // that checker is a queen, rook or bishop
  uint64_t pinnedSlots;  // bit s: the piece in slot s shields the king from an enemy slider
  int8_t pinStep[33];    // for a pinned slot: the step from the king toward its pinner
  uint8_t pinReach[33];  // for a pinned slot: the pinner's distance from the king in steps
  // the enemy's pieces that attack the way isAttacked walks them: the king
  // and every piece before the first pawn of its list
  int attackerCount;
  uint8_t attackerSquare[PieceList::MAX_SLOTS];
  uint8_t attackerType[PieceList::MAX_SLOTS];
};
