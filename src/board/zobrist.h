// Zobrist keys: drawn once at start-up from a Mersenne Twister with its
// fixed default seed, so keys (and everything stored under them) repeat from
// run to run; computed in full when a position is set up and kept
// incrementally by makeMove, which folds in what each move changes.
#pragma once

#include <cstdint>

#include "types.h"

extern uint64_t zobristPiece[768];
extern uint64_t zobristEnPassant[9];
extern uint64_t zobristCastle[16];
extern constinit thread_local uint64_t hashKey;
// keyHistory 0..GAME_KEYS - 1 is the game window (GAME_KEYS - 1 = before the
// last game move); GAME_KEYS + p holds the key a move from search ply p left
constexpr int GAME_KEYS = 101;
constexpr int KEY_HISTORY_SIZE = GAME_KEYS + MAX_PLY + 4;
extern constinit thread_local uint64_t keyHistory[KEY_HISTORY_SIZE];

// zobristPiece laid out by piece code and 0x88 square, so makeMove reads a
// key without working out the index
extern uint64_t squareKey[WHITE_PAWN + 1][128];

inline uint64_t pieceKey(int piece, int sq) { return squareKey[piece][sq]; }
inline uint32_t keyLow(uint64_t key) { return uint32_t(key); }
inline uint32_t keyLock(uint64_t key) { return uint32_t(key >> 32); }

void initZobrist();
uint64_t computeHashKey();
// hashKey = computeHashKey(), after the position was set up anew
void refreshHashKey();
