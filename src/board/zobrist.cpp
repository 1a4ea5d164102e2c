/*
 * Draws the Zobrist keys at compile time and computes a position's key from scratch. drawKeys
 * takes numbers from a Twister in a fixed order, then spreads the piece keys over the by-square
 * table that computeHashKey reads. The board, piece lists and current record must already agree
 * when the key is computed.
 */
#include "board/zobrist.h"

#include "board/position.h"

namespace {

// The 32-bit Mersenne Twister (MT19937) with its default seed 5489, as the
// standard library defines it, evaluated by the compiler.
class Twister {
 public:
  constexpr Twister() {
    state_[0] = 5489u;
    for (uint32_t i = 1; i < N; i++) state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
  }
  constexpr uint32_t next() {
    if (index_ == N) twist();
    uint32_t y = state_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    return y ^ (y >> 18);
  }
  // a full-range 64-bit draw as uniform_int_distribution takes it from a
  // 32-bit generator: the first draw is the high half
  constexpr uint64_t next64() {
    // Drawn in its own statement, as the operands of one + may be evaluated in either order.
    const uint64_t high = next();
    return (high << 32) + next();
  }

 private:
  static constexpr uint32_t N = 624, M = 397;
  constexpr void twist() {
    for (uint32_t i = 0; i < N; i++) {
      const uint32_t y = (state_[i] & 0x80000000u) | (state_[(i + 1) % N] & 0x7FFFFFFFu);
      // Works in place: from i = 227 on, (i + M) % N reads words already renewed in this pass.
      state_[i] = state_[(i + M) % N] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    }
    index_ = 0;
  }
  uint32_t state_[N] = {};
  uint32_t index_ = N;
};

constexpr ZobristKeys drawKeys() {
  ZobristKeys keys{};
  Twister generator;
  for (uint64_t& key : keys.piece) key = generator.next64();
  // Entry 0 stays zero, here and in castle, so index 0 leaves a key unchanged.
  for (int i = 1; i <= 8; i++) keys.enPassant[i] = generator.next64();
  for (int i = 1; i <= 15; i++) keys.castle[i] = generator.next64();
  // Code 3 on file 1, rank 2 takes draw 64 + 8 + 2 = 74.
  for (int piece = BLACK_KING; piece <= WHITE_PAWN; piece++)
    for (int sq = 0; sq < 128; sq++)
      keys.square[piece][sq] = onBoard(sq) ? keys.piece[(piece - 2) * 64 + fileOf(sq) * 8 + rankOf(sq)] : 0;
  return keys;
}

}  // namespace

constinit const ZobristKeys zobristKeys = drawKeys();

uint64_t Position::computeHashKey() const {
  uint64_t key = 0;
  for (int side : {wtm, wtm ^ 1}) {
    const PieceList& list = pieceList[side];
    for (int s = list.head(); s != 0; s = list.next[s]) {
      int sq = list.square[s];
      key ^= pieceKey(board[sq], sq);
    }
  }
  // Complementing is an XOR with all ones, so its place among the other XORs does not matter.
  if (wtm == BLACK) key = ~key;
  const PlyRecord& rec = currentRecord();
  return key ^ castleKey(rec.castle) ^ enPassantKey(rec.epFile);
}

void Position::refreshHashKey() { hashKey = computeHashKey(); }
