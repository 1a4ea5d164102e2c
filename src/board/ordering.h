// Ordering scores: the score byte of each generated move (higher first), and
// what the scores remember between nodes: the killer moves of each ply and
// the history counters, which a search feeds at every cutoff. The scoring
// itself is a member of the position (ordering.cpp); the memory is the
// searching worker's own record.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "types.h"

// ordering bytes the rest of the engine tells moves apart by
constexpr int HASH_MOVE_SCORE = 255;
constexpr int FIRST_KILLER_SCORE = 199;
constexpr int SECOND_KILLER_SCORE = 198;

struct MoveHistory {
  Move killers[MAX_PLY][2] = {};
  uint32_t counters[2][6][128] = {};
  // every killer emptied (slot bytes kept) and every counter zeroed
  void clear();
};

// The parts of scoreCaptures, for a picker that asks for an exchange
// evaluation only when a capture's turn comes: the ordering byte of one
// capture or promotion when piece values tell it (or the king moves, or a
// pawn guards the target of a dearer mover), CAPTURES_THE_KING, or
// CAPTURE_NEEDS_SEE, in which case captureScoreFromSee(see(m)) gives the
// byte, EVEN_CAPTURE_SCORE at most.
constexpr int CAPTURE_NEEDS_SEE = -1;
constexpr int CAPTURES_THE_KING = 256;
constexpr int EVEN_CAPTURE_SCORE = 200;  // the byte of -56
inline int captureScoreFromSee(int e) { return e >= 0 ? EVEN_CAPTURE_SCORE : 0; }
void sortByScore(Move* list, int n);
