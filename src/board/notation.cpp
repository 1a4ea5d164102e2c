#include "board/notation.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/psqt.h"

static const char promoLetterUpper[] = " QNRB";
static const char pieceLetter[] = " KQRBNP";  // by type, for both colours

static char fileLetter(int sq) { return char('a' + fileOf(sq)); }
static char rankDigit(int sq) { return char('1' + rankOf(sq)); }

std::string squareText(int sq) { return {fileLetter(sq), rankDigit(sq)}; }

std::string coordinateText(int from, int to, int promo) {
  std::string text = squareText(from) + squareText(to);
  if (promo >= PROMO_QUEEN && promo <= PROMO_BISHOP) text += PROMOTION_LETTERS[promo];
  return text;
}

int Position::fromSquare(Move move, int side) const { return pieceList[side].square[moveSlot(move)]; }

int Position::textTo(Move move, int side) const {
  if (!chess960 || !isCastling(move)) return moveTo(move);
  return castleRook[castleIndex(side, moveFlags(move) == FLAG_CASTLE_KING)];
}

void Position::moveToText(Move move, int side, char out[6]) const {
  int from = fromSquare(move, side), to = textTo(move, side);
  out[0] = fileLetter(from);
  out[1] = rankDigit(from);
  out[2] = fileLetter(to);
  out[3] = rankDigit(to);
  int promo = movePromo(move);
  out[4] = promo >= PROMO_QUEEN && promo <= PROMO_BISHOP ? PROMOTION_LETTERS[promo] : '\0';
  out[5] = '\0';
}

std::string Position::moveText(Move move, int side) const {
  char out[6];
  moveToText(move, side, out);
  return out;
}

// Other pieces of the mover's type that reach the to-square too. Pins are
// not looked at, and pawns never are candidates.
std::string Position::disambiguation(Move move) const {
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
std::string Position::shortText(Move move) const {
  int from = fromSquare(move, wtm), to = moveTo(move);
  int type = pieceType(board[from]);
  if (type == KING && isCastling(move)) return moveFlags(move) == FLAG_CASTLE_KING ? "OO" : "OOO";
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

// Walks the line on the board, handing each move to visit before it is
// made, and stops before the first move that would leave the mover's king
// attacked: the quiescence search plays captures without that test, so a
// stored line may hold one. Everything is taken back; returns the number of
// moves walked.
template <class Visit>
int Position::walkLegalLine(const Move* moves, int length, Visit visit) {
  // the walk must stay inside the ply stack, whatever the stored length
  length = std::min(length, MAX_PLY - 1 - ply);
  int16_t opening = scoreOpening, endgame = scoreEndgame;
  int made = 0;
  for (; made < length; made++) {
    const Move move = moves[made];
    const bool inCheck = sideToMoveInCheck();
    makeMove(move);
    const bool legal = isLegal(move, inCheck);
    unmakeMove(move);
    if (!legal) break;
    visit(move);  // on the position the move is played from
    makeMove(move);
  }
  for (int i = made - 1; i >= 0; i--) unmakeMove(moves[i]);
  scoreOpening = opening;
  scoreEndgame = endgame;
  return made;
}

int Position::legalLineLength(const Move* moves, int length) const {
  Position walk = *this;
  return walk.walkLegalLine(moves, length, [](Move) {});
}

std::string Position::pvText(const Move* moves, int length, bool coordinates) const {
  std::string text;
  Position walk = *this;
  walk.walkLegalLine(moves, length, [&](Move move) {
    text += coordinates ? walk.moveText(move, walk.wtm) : walk.shortText(move);
    text += ' ';
  });
  return text;
}
