/*
 * Fills the random key tables and computes a position's full key by XOR over both piece lists,
 * castling and en passant. initZobrist has to run first, as the tables are zero until then.
 */
#include "board/zobrist.h"

#include <random>

#include "board/position.h"

uint64_t zobristPiece[768];
uint64_t squareKey[WHITE_PAWN + 1][128];
uint64_t zobristEnPassant[9];
uint64_t zobristCastle[16];
constinit thread_local uint64_t hashKey;
constinit thread_local uint64_t keyHistory[KEY_HISTORY_SIZE];

void initZobrist() {
  std::mt19937 generator;
  std::uniform_int_distribution<uint64_t> draw(0, ~uint64_t(0));
  for (uint64_t& key : zobristPiece) key = draw(generator);
  for (int i = 1; i <= 8; i++) zobristEnPassant[i] = draw(generator);
  for (int i = 1; i <= 15; i++) zobristCastle[i] = draw(generator);
  // Index 0 leaves the key unchanged when folded in.
  zobristEnPassant[0] = 0;
  zobristCastle[0] = 0;
  // Square 0x12, file 2 and rank 1, reads entry 2 * 8 + 1 = 17 of its piece's block of 64.
  for (int piece = BLACK_KING; piece <= WHITE_PAWN; piece++)
    for (int sq = 0; sq < 128; sq++)
      squareKey[piece][sq] = onBoard(sq) ? zobristPiece[(piece - 2) * 64 + fileOf(sq) * 8 + rankOf(sq)] : 0;
}

uint64_t computeHashKey() {
  uint64_t key = 0;
  for (int side : {wtm, wtm ^ 1}) {
    const PieceList& list = pieceList[side];
    for (int s = list.head(); s != 0; s = list.next[s]) {
      int sq = list.square[s];
      key ^= pieceKey(board[sq], sq);
    }
  }
  // Inverting twice restores the key, so a change of side is one complement.
  if (wtm == BLACK) key = ~key;
  const PlyRecord& rec = currentRecord();
  return key ^ zobristCastle[rec.castle] ^ zobristEnPassant[rec.epFile];
}

void refreshHashKey() { hashKey = computeHashKey(); }
