// Zobrist keys: drawn from a freshly seeded Mersenne Twister at every reset,
// so keys (and everything stored under them) repeat from run to run.
#include "hash/zobrist.h"

#include <random>

#include "board/position.h"

uint64_t zobristPiece[768];
// Index 0 stays zero here and in zobristCastle, so it can be XORed in without a test.
uint64_t zobristEnPassant[9];
uint64_t zobristCastle[16];
uint64_t hashKey;
uint64_t keyHistory[KEY_HISTORY_SIZE];

namespace {
constexpr uint64_t BLACK_TO_MOVE = ~uint64_t(0);
}

// The order of the draws decides every key, so moving a loop changes them all.
void initZobrist() {
  resetBoard();
  std::mt19937 generator;
  std::uniform_int_distribution<uint64_t> draw(0, ~uint64_t(0));
  for (uint64_t& key : zobristPiece) key = draw(generator);
  for (int i = 1; i <= 8; i++) zobristEnPassant[i] = draw(generator);
  for (int i = 1; i <= 15; i++) zobristCastle[i] = draw(generator);
  zobristEnPassant[0] = 0;
  zobristCastle[0] = 0;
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
  // The complement marks Black to move; updateHashKey flips it once per move and must agree with
  // this full computation.
  if (wtm == BLACK) key = ~key;
  const PlyRecord& rec = currentRecord();
  return key ^ zobristCastle[rec.castle] ^ zobristEnPassant[rec.epFile];
}

// Runs inside makeMove with the board changed, the new record current and
// wtm still the mover.
void updateHashKey(Move move, int fromSquare, bool rightsChanged) {
  const PlyRecord& rec = currentRecord();
  const PlyRecord& old = previousRecord();
  int to = moveTo(move);
  int flags = moveFlags(move);
  int piece = board[to];
  // piece is what stands on the target now, after a promotion the new piece.
  uint64_t key = hashKey ^ pieceKey(piece, fromSquare) ^ pieceKey(piece, to);
  if (rec.captured != EMPTY) key ^= pieceKey(rec.captured, to);
  key ^= zobristEnPassant[old.epFile];

  if (flags & FLAG_PROMO_MASK) {
    // Cancels the promoted piece's key on fromSquare, where only a pawn had stood, and takes out
    // the pawn's instead.
    key ^= pieceKey(piece, fromSquare) ^ pieceKey(makePiece(PAWN, wtm), fromSquare);
  } else if (flags & FLAG_EP_BIT) {
    // The captured pawn stands one rank (16 squares in 0x88) behind the target, so rec.captured
    // must be EMPTY here.
    key ^= pieceKey(makePiece(PAWN, wtm ^ 1), wtm == WHITE ? to - 16 : to + 16);
  } else if (flags == FLAG_CASTLE_KING || flags == FLAG_CASTLE_QUEEN) {
    int rank = wtm == WHITE ? A1 : A8;
    int rook = makePiece(ROOK, wtm);
    if (flags == FLAG_CASTLE_KING)
      key ^= pieceKey(rook, rank + 7) ^ pieceKey(rook, rank + 5);
    else
      key ^= pieceKey(rook, rank) ^ pieceKey(rook, rank + 3);
    // Castling settles its rights here, so rightsChanged must be false for it: a second XOR below
    // would cancel this one.
    key ^= zobristCastle[rec.castle] ^ zobristCastle[old.castle];
  }

  key = ~key;
  if (rightsChanged) {
    // A pawn move without capture leaves castling rights alone, so the change can only be a new en
    // passant file; the old file's key is already out.
    if (pieceType(piece) == PAWN && rec.captured == EMPTY)
      key ^= zobristEnPassant[rec.epFile];
    else
      key ^= zobristCastle[rec.castle] ^ zobristCastle[old.castle];
  }
  hashKey = key;
}
