// Zobrist keys: drawn once, before main, from a Mersenne Twister with its
// fixed default seed, so keys (and everything stored under them) repeat from
// run to run, and constant from then on. A position computes its key in full
// when it is set up and makeMove folds in what each move changes.
#pragma once

#include <cstdint>

#include "types.h"

struct ZobristKeys {
  uint64_t piece[768];  // the draw order: by piece code from the black king, file, rank
  uint64_t enPassant[9];
  uint64_t castle[16];
  // piece laid out by piece code and 0x88 square, so makeMove reads a key
  // without working out the index
  uint64_t square[WHITE_PAWN + 1][128];
};

extern const ZobristKeys zobristKeys;

inline uint64_t pieceKey(int piece, int sq) { return zobristKeys.square[piece][sq]; }
inline uint64_t castleKey(int rights) { return zobristKeys.castle[rights]; }
inline uint64_t enPassantKey(int file) { return zobristKeys.enPassant[file]; }
inline uint32_t keyLow(uint64_t key) { return uint32_t(key); }
inline uint32_t keyLock(uint64_t key) { return uint32_t(key >> 32); }
