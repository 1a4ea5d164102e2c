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

extern Move killers[MAX_PLY][2];
extern uint32_t history[2][6][128];

void scoreCaptures(Move* list, int n);
void scoreMoves(Move* list, int n, Move best);
void sortByScore(Move* list, int n);

// a quiet move of the side to move at ply cut off: it becomes the first
// killer of the ply (unless it is one already) and its counter grows
void rememberQuietCutoff(Move move, int depth);
// every killer emptied (slot bytes kept) and every counter zeroed
void clearKillersAndHistory();
