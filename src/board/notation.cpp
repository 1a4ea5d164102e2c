// Move text: coordinate notation in and out, the short algebraic form of
// XBoard thinking lines, and playMove, which plays a move for good on the
// game board and checks the running evaluation sums against a recount.
#include "board/notation.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/gamerecord.h"
#include "board/makemove.h"
#include "board/position.h"
#include "eval/psqt.h"
#include "frontend/flags.h"
#include "hash/zobrist.h"
#include "search/records.h"
#include "search/rootmoves.h"
#include "textout.h"

static const char promoLetterLower[] = " qnrb";
static const char promoLetterUpper[] = " QNRB";
static const char pieceLetter[] = " KQRBNP";  // by type, for both colours
// keyHistory 0..100 is the game window, 101 on the search path
constexpr int GAME_KEYS = 101;

static char fileLetter(int sq) { return char('a' + fileOf(sq)); }
static char rankDigit(int sq) { return char('1' + rankOf(sq)); }

static std::string squareText(int sq) { return {fileLetter(sq), rankDigit(sq)}; }

static int fromSquare(Move move, int side) { return pieceList[side].square[moveSlot(move)]; }

void moveToText(Move move, int side, char out[6]) {
  int from = fromSquare(move, side), to = moveTo(move);
  out[0] = fileLetter(from);
  out[1] = rankDigit(from);
  out[2] = fileLetter(to);
  out[3] = rankDigit(to);
  int promo = movePromo(move);
  out[4] = promo >= PROMO_QUEEN && promo <= PROMO_BISHOP ? promoLetterLower[promo] : '\0';
  out[5] = '\0';
}

std::string moveText(Move move, int side) {
  char out[6];
  moveToText(move, side, out);
  return out;
}

// Other pieces of the mover's type that reach the to-square too. Pins are
// not looked at, and pawns never are candidates.
std::string disambiguation(Move move) {
  const PieceList& list = pieceList[wtm];
  int slot = moveSlot(move), from = list.square[slot], to = moveTo(move);
  int type = pieceType(board[from]);
  bool any = false, sameFile = false, sameRank = false;
  for (int s = list.prev[0]; s != 0; s = list.prev[s]) {
    int sq = list.square[s];
    if (s == slot || pieceType(board[sq]) != type) continue;
    if (!(attackMask[to - sq + DIFF_OFFSET] & (1 << type))) continue;
    if (isSlider[type] && !isPathClear(sq, to)) continue;
    any = true;
    sameFile |= fileOf(sq) == fileOf(from);
    sameRank |= rankOf(sq) == rankOf(from);
  }
  if (!any) return "";
  if (!sameFile) return {fileLetter(from)};
  if (!sameRank) return {rankDigit(from)};
  return squareText(from);
}

// short algebraic form of a move of the side to move, without check marks
static std::string shortText(Move move) {
  int from = fromSquare(move, wtm), to = moveTo(move);
  int type = pieceType(board[from]);
  if (type == KING && fileOf(from) == fileOf(E1) && fileOf(to) == fileOf(G1)) return "OO";
  if (type == KING && fileOf(from) == fileOf(E1) && fileOf(to) == fileOf(C1)) return "OOO";
  if (type == PAWN) {
    std::string text = isCapture(move) ? std::string{fileLetter(from), 'x'} + squareText(to) : squareText(to);
    int promo = movePromo(move);
    if (promo >= PROMO_QUEEN && promo <= PROMO_BISHOP) text += promoLetterUpper[promo];
    return text;
  }
  std::string text{pieceLetter[type]};
  text += disambiguation(move);
  if (isCapture(move)) text += 'x';
  return text + squareText(to);
}

// Walks the variation of ply index on the board, handing each move to visit
// before it is made, and stops before the first move that would leave the
// mover's king attacked: the quiescence search plays captures without that
// test, so a stored line may hold one. Everything is taken back; returns the
// number of moves walked.
template <class Visit>
static int walkLegalPv(int index, Visit visit) {
  const PvLine& line = pv[index];
  // the walk must stay inside the ply stack, whatever the stored length
  int length = std::min<int>(line.length, MAX_PLY - 1 - ply);
  int16_t opening = scoreOpening, endgame = scoreEndgame;
  int made = 0;
  for (; made < length; made++) {
    const Move move = line.moves[made];
    const bool inCheck = sideToMoveInCheck();
    makeMove(move);
    const bool legal = isLegal(move, inCheck);
    unmakeMove(move);
    if (!legal) break;
    visit(move);  // on the position the move is played from
    makeMove(move);
  }
  for (int i = made - 1; i >= 0; i--) unmakeMove(line.moves[i]);
  scoreOpening = opening;
  scoreEndgame = endgame;
  return made;
}

int legalPvLength(int index) {
  return walkLegalPv(index, [](Move) {});
}

std::string pvText(int index, bool coordinates) {
  std::string text;
  walkLegalPv(index, [&](Move move) {
    text += coordinates ? moveText(move, wtm) : shortText(move);
    text += ' ';
  });
  return text;
}

std::string pvText(int index) { return pvText(index, uciMode.load()); }

// ---- playing a move on the game board ---------------------------------------

// The recount after a game move must agree with the running sums; if not,
// the front end is told and the game resigned, and the recount stays.
static void checkScoresAfterGameMove(int fastOpening, int fastEndgame) {
  recomputeScores();
  if (scoreOpening == fastOpening && scoreEndgame == fastEndgame) return;
  writeLine("telluser err02: wrong score. Fast: " + std::to_string(fastOpening) + "/" +
            std::to_string(fastEndgame) + ", all: " + std::to_string(scoreOpening) + "/" +
            std::to_string(scoreEndgame));
  writeLine("resign");
}

// the new position's record becomes ply 0, the four below it the last game positions
static void shiftGameRecords() {
  std::memmove(&plyStack[0], &plyStack[1], (PLY_STACK_BASE + 2) * sizeof(PlyRecord));
  ply -= 1;
}

static void playGameMove(Move move) {
  makeMove(move);
  updateScoresForMove(move);
  int fastOpening = scoreOpening, fastEndgame = scoreEndgame;
  shiftGameRecords();
  checkScoresAfterGameMove(fastOpening, fastEndgame);
  std::memmove(&keyHistory[0], &keyHistory[1], GAME_KEYS * sizeof(uint64_t));
  gamePly += 1;
}

bool playMove(const std::string& text) {
  if (text.size() != 4 && text.size() != 5) return false;
  bool inCheck = isAttacked(kingSquare(wtm), wtm ^ 1);
  rootMoveCount = 0;
  buildRootMoves(inCheck);
  for (uint32_t i = 0; i < rootMoveCount; i++) {
    if (moveText(rootMoves[i], wtm) != text) continue;
    playGameMove(rootMoves[i]);
    recordGameMove(text);
    return true;
  }
  return false;
}
