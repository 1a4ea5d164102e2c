#include "board/psqt.h"

#include "board/position.h"

const int16_t pieceValueOpening[7] = {0, 0, 1200, 600, 405, 395, 100};
const int16_t pieceValueEndgame[7] = {0, 0, 1200, 640, 405, 369, 128};

// Written as White sees the board: the first row is the eighth rank.
const int8_t pst[6][2][64] = {
    {                                        // king
     {-8, -18, -18, -28, -28, -18, -18, -8,  //
      -8, -18, -18, -28, -28, -18, -18, -8,  //
      -8, -18, -18, -28, -28, -18, -18, -8,  //
      -8, -18, -18, -28, -28, -18, -18, -8,  //
      2,  -8,  -8,  -18, -18, -8,  -8,  2,   //
      12, 2,   2,   2,   2,   2,   2,   12,  //
      42, 42,  22,  22,  22,  22,  42,  42,  //
      42, 52,  32,  22,  22,  32,  52,  42},
     {-60, -45, -31, -16, -16, -31, -45, -60,  //
      -30, -15, -1,  14,  14,  -1,  -15, -30,  //
      -30, 0,   44,  59,  59,  44,  0,   -30,  //
      -30, 0,   60,  75,  75,  60,  0,   -30,  //
      -30, 0,   60,  75,  75,  60,  0,   -30,  //
      -30, 0,   44,  59,  59,  44,  0,   -30,  //
      -30, -15, -1,  14,  14,  -1,  -15, -30,  //
      -60, -45, -31, -16, -16, -31, -45, -60}},
    {                                    // queen
     {-16, -6, -6, -1, -1, -6, -6, -16,  //
      -6,  4,  4,  4,  4,  4,  4,  -6,   //
      -6,  4,  4,  4,  4,  4,  4,  -6,   //
      -1,  4,  4,  4,  4,  4,  4,  -1,   //
      -1,  4,  4,  4,  4,  4,  4,  -1,   //
      -6,  4,  4,  4,  4,  4,  4,  -6,   //
      -6,  4,  4,  4,  4,  4,  4,  -6,   //
      -16, -6, -6, -1, -1, -6, -6, -16},
     {-17, -7, -7, -2, -2, -7, -7, -17,  //
      -7,  3,  3,  3,  3,  3,  3,  -7,   //
      -7,  3,  8,  8,  8,  8,  3,  -7,   //
      -2,  3,  8,  8,  8,  8,  3,  -2,   //
      -2,  3,  8,  8,  8,  8,  3,  -2,   //
      -7,  3,  8,  8,  8,  8,  3,  -7,   //
      -7,  3,  3,  3,  3,  3,  3,  -7,   //
      -17, -7, -7, -7, -7, -7, -7, -17}},
    {                                  // rook
     {-1, -1, -1, -1, -1, -1, -1, -1,  //
      4,  9,  9,  9,  9,  9,  9,  4,   //
      -6, -1, -1, -1, -1, -1, -1, -6,  //
      -6, -1, -1, -1, -1, -1, -1, -6,  //
      -6, -1, -1, -1, -1, -1, -1, -6,  //
      -6, -1, -1, -1, -1, -1, -1, -6,  //
      -6, -1, -1, -1, -1, -1, -1, -6,  //
      -1, -1, -1, 4,  4,  -1, -1, -1},
     {0,  0, 0, 0, 0, 0, 0, 0,   //
      -5, 0, 0, 0, 0, 0, 0, -5,  //
      -5, 0, 0, 0, 0, 0, 0, -5,  //
      -5, 0, 0, 0, 0, 0, 0, -5,  //
      -5, 0, 0, 0, 0, 0, 0, -5,  //
      -5, 0, 0, 0, 0, 0, 0, -5,  //
      -5, 0, 0, 0, 0, 0, 0, -5,  //
      0,  0, 0, 0, 0, 0, 0, 0}},
    {                                          // bishop
     {-20, -10, -10, -10, -10, -10, -10, -20,  //
      -10, 0,   0,   0,   0,   0,   0,   -10,  //
      -10, 0,   5,   10,  10,  5,   0,   -10,  //
      -10, 5,   5,   10,  10,  5,   5,   -10,  //
      -10, 0,   10,  10,  10,  10,  0,   -10,  //
      -10, 10,  10,  10,  10,  10,  10,  -10,  //
      -10, 5,   0,   0,   0,   0,   5,   -10,  //
      -20, -10, -10, -10, -10, -10, -10, -20},
     {-18, -8, -8, -8, -8, -8, -8, -18,  //
      -8,  2,  2,  2,  2,  2,  2,  -8,   //
      -8,  2,  7,  12, 12, 7,  2,  -8,   //
      -8,  7,  7,  12, 12, 7,  7,  -8,   //
      -8,  2,  12, 12, 12, 12, 2,  -8,   //
      -8,  12, 12, 12, 12, 12, 12, -8,   //
      -8,  7,  2,  2,  2,  2,  7,  -8,   //
      -18, -8, -8, -8, -8, -8, -8, -18}},
    {                                          // knight
     {-38, -28, -18, -18, -18, -18, -28, -38,  //
      -28, -8,  12,  12,  12,  12,  -8,  -28,  //
      -18, 12,  22,  27,  27,  22,  12,  -18,  //
      -18, 17,  27,  32,  32,  27,  17,  -18,  //
      -18, 12,  27,  32,  32,  27,  12,  -18,  //
      -18, 17,  22,  27,  27,  22,  17,  -18,  //
      -28, -8,  12,  17,  17,  12,  -8,  -28,  //
      -38, -28, -18, -18, -18, -18, -28, -38},
     {-75, -25, -15, -15, -15, -15, -25, -75,  //
      -25, -5,  15,  15,  15,  15,  -5,  -25,  //
      -15, 15,  25,  30,  30,  25,  15,  -15,  //
      -15, 20,  30,  35,  35,  30,  20,  -15,  //
      -15, 15,  30,  35,  35,  30,  15,  -15,  //
      -15, 20,  25,  30,  30,  25,  20,  -15,  //
      -25, -5,  15,  20,  20,  15,  -5,  -25,  //
      -75, -25, -15, -15, -15, -15, -25, -75}},
    {                                          // pawn: one table for both phases
     {-11, -11, -11, -11, -11, -11, -11, -11,  //
      39,  39,  39,  39,  39,  39,  39,  39,   //
      -1,  -1,  9,   19,  19,  9,   -1,  -1,   //
      -6,  -6,  -1,  14,  14,  -1,  -6,  -6,   //
      -11, -11, -11, 9,   9,   -11, -11, -11,  //
      -6,  -16, -21, -11, -11, -21, -16, -6,   //
      -6,  -1,  -1,  -31, -31, -1,  -1,  -6,   //
      -11, -11, -11, -11, -11, -11, -11, -11},
     {-11, -11, -11, -11, -11, -11, -11, -11,  //
      39,  39,  39,  39,  39,  39,  39,  39,   //
      -1,  -1,  9,   19,  19,  9,   -1,  -1,   //
      -6,  -6,  -1,  14,  14,  -1,  -6,  -6,   //
      -11, -11, -11, 9,   9,   -11, -11, -11,  //
      -6,  -16, -21, -11, -11, -21, -16, -6,   //
      -6,  -1,  -1,  -31, -31, -1,  -1,  -6,   //
      -11, -11, -11, -11, -11, -11, -11, -11}},
};

namespace {

constexpr int OPENING = 0, ENDGAME = 1;
// the phase scale: the blend divides by this, not by the starting phase 66
constexpr int PHASE_SCALE = 80;
}  // namespace

void Position::recomputeScores() {
  int opening = 0, endgame = 0;
  for (int sq = 0; sq < 120; sq++) {
    int piece = board[sq];
    if (!onBoard(sq) || piece == EMPTY) continue;
    int type = pieceType(piece), side = pieceColour(piece);
    int index = pstIndex(sq, side);
    int o = pieceValueOpening[type] + pst[type - 1][OPENING][index];
    int e = pieceValueEndgame[type] + pst[type - 1][ENDGAME][index];
    opening += side == WHITE ? o : -o;
    endgame += side == WHITE ? e : -e;
  }
  scoreOpening = int16_t(opening);
  scoreEndgame = int16_t(endgame);
}

namespace {

// Both sums of one piece on one square in one word, the opening in the low
// half: material plus table value, positive for White, negative for Black.
// A move then changes the sums by a few words added and taken away, one
// table read each, in place of a walk through both phases.
constexpr int PACK = 1 << 16;

struct PackedScores {
  int at[14][128];  // [piece code][square]; empty squares and codes give 0
  PackedScores() : at() {
    for (int type = KING; type <= PAWN; type++) {
      for (int side = BLACK; side <= WHITE; side++) {
        for (int sq = 0; sq < 128; sq++) {
          if (!onBoard(sq)) continue;
          int index = pstIndex(sq, side);
          int o = pieceValueOpening[type] + pst[type - 1][OPENING][index];
          int e = pieceValueEndgame[type] + pst[type - 1][ENDGAME][index];
          at[makePiece(type, side)][sq] = side == WHITE ? e * PACK + o : -(e * PACK + o);
        }
      }
    }
  }
};
// built from the tables above, which are constant-initialized before it
const PackedScores packedScores;

inline int packedAt(int piece, int sq) { return packedScores.at[piece][sq]; }

}  // namespace

inline void Position::addPacked(int delta) {
  // the low half is the opening change as a signed 16-bit number; what is
  // left above it is exactly the endgame change times PACK
  const int opening = int16_t(uint16_t(unsigned(delta) & 0xFFFFu));
  const int endgame = (delta - opening) >> 16;
  scoreOpening = int16_t(scoreOpening + opening);
  scoreEndgame = int16_t(scoreEndgame + endgame);
}

// Runs right after makeMove: wtm names the opponent of the mover.
void Position::updateScoresForMove(Move move) {
  const int mover = wtm ^ 1;
  const PlyRecord& rec = currentRecord();
  const int to = moveTo(move), flags = moveFlags(move), from = rec.from;
  const int arriving = board[to];
  // a promotion took a pawn off from and put the new piece on to
  const int leaving = (flags & FLAG_PROMO_MASK) ? makePiece(PAWN, mover) : arriving;
  int delta = packedAt(arriving, to) - packedAt(leaving, from);
  if (flags & FLAG_EP_BIT) {
    // the pawn taken en passant stood beside from, on the file of to
    delta -= packedAt(makePiece(PAWN, mover ^ 1), (from & 0x70) | fileOf(to));
  } else if (flags & FLAG_CAPTURE) {
    delta -= packedAt(rec.captured, to);
  } else if (flags == FLAG_CASTLE_KING || flags == FLAG_CASTLE_QUEEN) {
    const int rook = makePiece(ROOK, mover);
    const bool kingSide = flags == FLAG_CASTLE_KING;
    delta += packedAt(rook, castleRookTarget(mover, kingSide)) -
             packedAt(rook, castleRook[castleIndex(mover, kingSide)]);
  }
  addPacked(delta);
}

int Position::gamePhase() const {
  return materialWeight[0] + materialWeight[1] - pieceCount[0] - pieceCount[1] + 2;
}

int Position::blendByPhase(int opening, int endgame, int side) const {
  int s = (endgame * PHASE_SCALE + (opening - endgame) * gamePhase()) / PHASE_SCALE;
  return side == WHITE ? s : -s;
}

int Position::fastEval(int side) const { return blendByPhase(scoreOpening, scoreEndgame, side); }

void Position::saveScores() {
  PlyRecord& rec = currentRecord();
  rec.savedOpening = scoreOpening;
  rec.savedEndgame = scoreEndgame;
}
