// Ordering scores: the score byte of each generated move (higher first).
#pragma once

#include "types.h"

void scoreCaptures(Move* list, int n);

// The parts of scoreCaptures, for a picker that asks for an exchange
// evaluation only when a capture's turn comes: the ordering byte of one
// capture or promotion when piece values tell it (a king's capture asks
// `see` at once), CAPTURES_THE_KING, or CAPTURE_NEEDS_SEE, in which case
// captureScoreFromSee(see(m)) gives the byte, EVEN_CAPTURE_SCORE at most.
constexpr int CAPTURE_NEEDS_SEE = -1;
constexpr int CAPTURES_THE_KING = 256;
constexpr int EVEN_CAPTURE_SCORE = 200;  // the byte of -56
int quickCaptureScore(Move m);
inline int captureScoreFromSee(int e) { return e >= 0 ? EVEN_CAPTURE_SCORE : 0; }
void scoreMoves(Move* list, int n, Move best);
void sortByScore(Move* list, int n);
