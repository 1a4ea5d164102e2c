// The vocabulary every module speaks: 0x88 squares, piece codes, the 32-bit
// Move word and the score constants. Everything here is constexpr or inline.
#pragma once

#include <cassert>
#include <cstdint>

using Move = uint32_t;

// ---- sides ---------------------------------------------------------------
constexpr int BLACK = 0;
constexpr int WHITE = 1;

// ---- squares (0x88) ------------------------------------------------------
constexpr int OFF_BOARD = 0x88;
constexpr int BOARD_CELLS = 137;  // the attack test reads up to 17 past h8
constexpr int NO_SQUARE = 0xFF;

constexpr bool onBoard(int sq) { return (sq & OFF_BOARD) == 0; }
constexpr int rankOf(int sq) { return sq >> 4; }
constexpr int fileOf(int sq) { return sq & 7; }
constexpr int makeSquare(int file, int rank) { return rank * 16 + file; }

// clang-format off
enum SquareName : int {
  A1 = 0, B1, C1, D1, E1, F1, G1, H1,
  A2 = 16, B2, C2, D2, E2, F2, G2, H2,
  A3 = 32, B3, C3, D3, E3, F3, G3, H3,
  A4 = 48, B4, C4, D4, E4, F4, G4, H4,
  A5 = 64, B5, C5, D5, E5, F5, G5, H5,
  A6 = 80, B6, C6, D6, E6, F6, G6, H6,
  A7 = 96, B7, C7, D7, E7, F7, G7, H7,
  A8 = 112, B8, C8, D8, E8, F8, G8, H8,
};
// clang-format on

// ---- pieces ----------------------------------------------------------------
enum PieceType : int { NO_TYPE = 0, KING = 1, QUEEN = 2, ROOK = 3, BISHOP = 4, KNIGHT = 5, PAWN = 6 };
constexpr int EMPTY = 0;

constexpr int makePiece(int type, int colour) { return 2 * type + colour; }
constexpr int pieceType(int code) { return code >> 1; }
constexpr int pieceColour(int code) { return code & 1; }

constexpr int BLACK_KING = 2, WHITE_KING = 3;
constexpr int BLACK_QUEEN = 4, WHITE_QUEEN = 5;
constexpr int BLACK_ROOK = 6, WHITE_ROOK = 7;
constexpr int BLACK_BISHOP = 8, WHITE_BISHOP = 9;
constexpr int BLACK_KNIGHT = 10, WHITE_KNIGHT = 11;
constexpr int BLACK_PAWN = 12, WHITE_PAWN = 13;

// ---- the Move word -------------------------------------------------------
// bits 0-7 to-square, 8-15 slot of the mover, 16-23 flag byte, 24-31 score.
constexpr int PROMO_NONE = 0, PROMO_QUEEN = 1, PROMO_KNIGHT = 2, PROMO_ROOK = 3, PROMO_BISHOP = 4;
constexpr int FLAG_PROMO_MASK = 0x07;
constexpr int FLAG_CAPTURE = 0x10;
constexpr int FLAG_CASTLE_KING = 0x20;
constexpr int FLAG_CASTLE_QUEEN = 0x40;
constexpr int FLAG_EP_BIT = 0x80;
constexpr int FLAG_EN_PASSANT = 0x90;  // en passant is always a capture
constexpr int FLAG_NONE = 0xFF;        // "no move" marker in the flag byte

constexpr Move encodeMove(int to, int slot, int flags) {
  return Move(to) | (Move(slot) << 8) | (Move(flags) << 16);
}
constexpr Move NO_MOVE = encodeMove(0, 0, FLAG_NONE);

constexpr int moveTo(Move m) { return int(m & 0xFF); }
constexpr int moveSlot(Move m) { return int((m >> 8) & 0xFF); }
constexpr int moveFlags(Move m) { return int((m >> 16) & 0xFF); }
constexpr int movePromo(Move m) { return int((m >> 16) & FLAG_PROMO_MASK); }
constexpr int moveScore(Move m) { return int(m >> 24); }
constexpr bool isCapture(Move m) { return (m >> 16) & FLAG_CAPTURE; }
constexpr bool isEnPassant(Move m) { return (m >> 16) & FLAG_EP_BIT; }
constexpr bool isCastling(Move m) {
  return moveFlags(m) == FLAG_CASTLE_KING || moveFlags(m) == FLAG_CASTLE_QUEEN;
}
constexpr bool isNoMove(Move m) { return moveFlags(m) == FLAG_NONE; }
constexpr Move withScore(Move m, int score) { return (m & 0x00FFFFFFu) | (Move(score & 0xFF) << 24); }
constexpr Move withTo(Move m, int to) { return (m & 0xFFFFFF00u) | Move(to & 0xFF); }
constexpr Move withFlags(Move m, int flags) { return (m & 0xFF00FFFFu) | (Move(flags & 0xFF) << 16); }
// Two moves are the same move when to-square, slot and flag byte agree.
constexpr bool sameMove(Move a, Move b) { return ((a ^ b) & 0x00FFFFFFu) == 0; }

static_assert(sizeof(Move) == 4, "the Move word is 32 bits");

// ---- scores ----------------------------------------------------------------
constexpr int MATE_SCORE = 32000;  // a side mated at ply p scores p - 32000
constexpr int MATE_BOUND = 31900;  // beyond this a score is a mate
constexpr int INFINITE_SCORE = 32760;
constexpr int DRAW_SCORE = 0;

// ---- fixed sizes -----------------------------------------------------------
constexpr int MAX_PLY = 100;    // search plies 0..99
constexpr int MAX_MOVES = 256;  // room of every move list
