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

int16_t scoreOpening;
int16_t scoreEndgame;

namespace {

constexpr int OPENING = 0, ENDGAME = 1;
// the phase scale: the blend divides by this, not by the starting phase 66
constexpr int PHASE_SCALE = 80;
constexpr int promotionType[5] = {NO_TYPE, QUEEN, KNIGHT, ROOK, BISHOP};

inline int entry(int type, int phase, int row, int file) { return pst[type - 1][phase][row * 8 + file]; }

}  // namespace

void recomputeScores() {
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

// Runs right after makeMove: wtm names the opponent of the mover.
void updateScoresForMove(Move move) {
  int mover = wtm ^ 1;
  const PlyRecord& rec = currentRecord();
  int to = moveTo(move), flags = moveFlags(move);
  int fromRow = pstRow(rec.from, mover), fromFile = fileOf(rec.from);
  int toRow = pstRow(to, mover), toFile = fileOf(to);
  int type = pieceType(board[to]);
  int delta[2];
  for (int phase = OPENING; phase <= ENDGAME; phase++) {
    const int16_t* value = phase == OPENING ? pieceValueOpening : pieceValueEndgame;
    int d = entry(type, phase, toRow, toFile) - entry(type, phase, fromRow, fromFile);
    if (flags & FLAG_PROMO_MASK) {
      int newType = promotionType[flags & FLAG_PROMO_MASK];
      d += value[newType] + entry(newType, phase, fromRow, fromFile) - value[PAWN] -
           entry(PAWN, phase, fromRow, fromFile);
    }
    if (flags & FLAG_CAPTURE) {
      if (flags & FLAG_EP_BIT) {
        d += value[PAWN] + entry(PAWN, phase, 7 - fromRow, toFile);
      } else {
        int victim = pieceType(rec.captured);
        d += value[victim] + entry(victim, phase, 7 - toRow, toFile);
      }
    } else if (flags == FLAG_CASTLE_KING) {
      d += entry(ROOK, phase, 7, 5) - entry(ROOK, phase, 7, 7);
    } else if (flags == FLAG_CASTLE_QUEEN) {
      d += entry(ROOK, phase, 7, 3) - entry(ROOK, phase, 7, 0);
    }
    delta[phase] = d;
  }
  if (mover == WHITE) {
    scoreOpening = int16_t(scoreOpening + delta[OPENING]);
    scoreEndgame = int16_t(scoreEndgame + delta[ENDGAME]);
  } else {
    scoreOpening = int16_t(scoreOpening - delta[OPENING]);
    scoreEndgame = int16_t(scoreEndgame - delta[ENDGAME]);
  }
}

int gamePhase() { return materialWeight[0] + materialWeight[1] - pieceCount[0] - pieceCount[1] + 2; }

int blendByPhase(int opening, int endgame, int side) {
  int s = (endgame * PHASE_SCALE + (opening - endgame) * gamePhase()) / PHASE_SCALE;
  return side == WHITE ? s : -s;
}

int fastEval(int side) { return blendByPhase(scoreOpening, scoreEndgame, side); }

void saveScores() {
  PlyRecord& rec = currentRecord();
  rec.savedOpening = scoreOpening;
  rec.savedEndgame = scoreEndgame;
}
