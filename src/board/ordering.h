// Ordering scores: the score byte of each generated move (higher first), and
// what the scores remember between nodes: the killer moves of each ply and
// the history counters, which the search feeds at every cutoff.
#pragma once

#include <cstdint>

#include "types.h"

// ordering bytes the rest of the engine tells moves apart by
constexpr int HASH_MOVE_SCORE = 255;
constexpr int FIRST_KILLER_SCORE = 199;
constexpr int SECOND_KILLER_SCORE = 198;

extern constinit thread_local Move killers[MAX_PLY][2];
extern constinit thread_local uint32_t history[2][6][128];

void scoreCaptures(Move* list, int n);

// The parts of scoreCaptures, for a picker that asks for an exchange
// evaluation only when a capture's turn comes: the ordering byte of one
// capture or promotion when piece values tell it (or the king moves, or a
// pawn guards the target of a dearer mover), CAPTURES_THE_KING, or
// CAPTURE_NEEDS_SEE, in which case captureScoreFromSee(see(m)) gives the
// byte, EVEN_CAPTURE_SCORE at most.
constexpr int CAPTURE_NEEDS_SEE = -1;
constexpr int CAPTURES_THE_KING = 256;
constexpr int EVEN_CAPTURE_SCORE = 200;  // the byte of -56
int quickCaptureScore(Move m);
inline int captureScoreFromSee(int e) { return e >= 0 ? EVEN_CAPTURE_SCORE : 0; }
void scoreMoves(Move* list, int n, Move best);
void sortByScore(Move* list, int n);

// a quiet move of the side to move at ply cut off: it becomes the first
// killer of the ply (unless it is one already) and its counter grows
void rememberQuietCutoff(Move move, int depth);
// every killer emptied (slot bytes kept) and every counter zeroed
void clearKillersAndHistory();
