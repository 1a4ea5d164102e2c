// Zobrist keys: generated from a fixed seed at every engine reset, computed
// in full when a position is set up and kept incrementally by makeMove,
// which folds in what each move changes.
#pragma once

#include <cstdint>

#include "types.h"

extern uint64_t zobristPiece[768];
extern uint64_t zobristEnPassant[9];
extern uint64_t zobristCastle[16];
extern uint64_t hashKey;
// 0..100 the game window (100 = before the last game move), 101 + p search ply p
constexpr int KEY_HISTORY_SIZE = 101 + MAX_PLY + 4;
extern uint64_t keyHistory[KEY_HISTORY_SIZE];

// zobristPiece laid out by piece code and 0x88 square, so makeMove reads a
// key without working out the index
extern uint64_t squareKey[WHITE_PAWN + 1][128];

inline uint64_t pieceKey(int piece, int sq) { return squareKey[piece][sq]; }
inline uint32_t keyLow(uint64_t key) { return uint32_t(key); }
inline uint32_t keyLock(uint64_t key) { return uint32_t(key >> 32); }

void initZobrist();
uint64_t computeHashKey();
