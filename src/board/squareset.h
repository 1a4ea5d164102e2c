// Sets of squares as 64-bit words (bit 8 * rank + file), read off the 0x88
// board in one sweep, and the empty-board reach of each piece as such sets.
// The capture generator asks them which pieces can take anything at all.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "board/position.h"
#include "types.h"

using SquareSet = uint64_t;

constexpr int bitIndex(int sq) { return (sq + (sq & 7)) >> 1; }
constexpr int squareAt(int bit) { return bit + (bit & ~7); }

// the king's steps, each slider ray a run of them: steps 0..3 raise the
// bit index, 4..7 lower it
constexpr int RAY_STEPS[8] = {1, 17, 16, 15, -1, -17, -16, -15};

struct SquareTables {
  SquareSet ray[8][64];        // along RAY_STEPS[r] to the board's edge
  SquareSet reach[7][64];      // by type; sliders on an empty board
  SquareSet pawnTakes[2][64];  // by colour
};

constexpr SquareTables makeSquareTables() {
  constexpr int knightSteps[8] = {18, 33, 31, 14, -18, -33, -31, -14};
  SquareTables t{};
  for (int sq = 0; sq < 128; sq++) {
    if (!onBoard(sq)) continue;
    const int b = bitIndex(sq);
    auto add = [&](SquareSet& set, int to) {
      if (onBoard(to)) set |= SquareSet(1) << bitIndex(to);
    };
    for (int r = 0; r < 8; r++) {
      for (int to = sq + RAY_STEPS[r]; onBoard(to); to += RAY_STEPS[r]) add(t.ray[r][b], to);
      add(t.reach[KING][b], sq + RAY_STEPS[r]);
      add(t.reach[KNIGHT][b], sq + knightSteps[r]);
      t.reach[QUEEN][b] |= t.ray[r][b];
      t.reach[r % 2 == 0 ? ROOK : BISHOP][b] |= t.ray[r][b];
    }
    add(t.pawnTakes[WHITE][b], sq + 15);
    add(t.pawnTakes[WHITE][b], sq + 17);
    add(t.pawnTakes[BLACK][b], sq - 15);
    add(t.pawnTakes[BLACK][b], sq - 17);
  }
  return t;
}

inline constexpr SquareTables squareTables = makeSquareTables();

struct Occupancy {
  SquareSet all;
  SquareSet white;
};

// A rank's eight cells as one word: piece codes are below 0x80, so adding
// 0x7F to a byte sets its top bit exactly when it holds a piece, and colour
// is the code's low bit; a multiply gathers the eight flags into one byte.
inline Occupancy readOccupancy(const uint8_t* board) {
  constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7Full, TOP = 0x8080808080808080ull;
  constexpr uint64_t LOW = 0x0101010101010101ull, GATHER = 0x0102040810204080ull;
  Occupancy o{0, 0};
  for (int r = 0; r < 8; r++) {
    uint64_t cells = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&cells, board + 16 * r, sizeof cells);
    } else {
      for (int f = 0; f < 8; f++) cells |= uint64_t(board[16 * r + f]) << (8 * f);
    }
    const uint64_t taken = ((cells + LOW7) & TOP) >> 7;
    o.all |= ((taken * GATHER) >> 56) << (8 * r);
    o.white |= (((cells & LOW) * GATHER) >> 56) << (8 * r);
  }
  return o;
}
