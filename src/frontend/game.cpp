#include "frontend/game.h"

#include <algorithm>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/gameboard.h"
#include "board/notation.h"
#include "board/zobrist.h"
#include "eval/evaluate.h"
#include "eval/tuning.h"
#include "flags.h"
#include "hash/transtable.h"
#include "search/rootmoves.h"
#include "search/rootsearch.h"
#include "textout.h"
#include "timectl/timecontrol.h"

namespace {
// the game board: the front end's own position, which a search copies at its launch
Position& board() {
  static Position position;
  return position;
}

bool startsFromInitial = true;
std::string startFen;
std::vector<std::string> movesPlayed;

void startRecordFromInitial() {
  startsFromInitial = true;
  startFen.clear();
  movesPlayed.clear();
}

void startRecordFromFen(const std::string& fen) {
  startsFromInitial = false;
  startFen = fen;
  movesPlayed.clear();
}

// The recount after a game move must agree with the running sums; if not,
// the front end is told and the game resigned, and the recount stays.
void reportScoreMismatch(const ScoreCheck& check) {
  writeLine("telluser err02: wrong score. Fast: " + std::to_string(check.fastOpening) + "/" +
            std::to_string(check.fastEndgame) + ", all: " + std::to_string(check.opening) + "/" +
            std::to_string(check.endgame));
  writeLine("resign");
}

// a legal move of the game board, for good, and into the game record
bool playLegal(Move move) {
  const std::string text = board().moveText(move, board().wtm);
  const ScoreCheck check = board().makeGameMove(move);
  if (!check.agrees()) reportScoreMismatch(check);
  movesPlayed.push_back(text);
  return true;
}
}  // namespace

const Position& gameBoard() { return board(); }

void startUp() {
  initTuningWeights();
  resetEngine();
  setTimeDefaults();
}

void resetEngine() {
  board().resetGameBoard();
  startRecordFromInitial();
  clearSearchStop();
  resetSearchTotals();
  resetTimeUsage();
  transTable.clear();
}

void setupStartPosition() {
  board().resetGameBoard();
  restartClockForPosition();
  startRecordFromInitial();
}

bool setupPosition(const std::string& fen) {
  if (!board().setPosition(fen)) return false;
  restartClockForPosition();
  startRecordFromFen(fen);
  return true;
}

bool playMove(const std::string& text) {
  if (text.size() != 4 && text.size() != 5) return false;
  Move legal[MAX_MOVES];
  const int count = board().legalMoves(legal);
  for (int i = 0; i < count; i++)
    if (board().moveText(legal[i], board().wtm) == text) return playLegal(legal[i]);
  return false;
}

bool playGameMove(Move move) {
  Move legal[MAX_MOVES];
  const int count = board().legalMoves(legal);
  for (int i = 0; i < count; i++)
    if (sameMove(legal[i], move)) return playLegal(legal[i]);
  return false;
}

bool isLegalMoveText(const std::string& text) {
  if (text.size() != 4 && text.size() != 5) return false;
  Position scratch = board();
  Move legal[MAX_MOVES];
  const int count = scratch.legalMoves(legal);
  for (int i = 0; i < count; i++)
    if (scratch.moveText(legal[i], scratch.wtm) == text) return true;
  return false;
}

// the start is set up exactly as the engine reset or the FEN set it up,
// piece-list order included, so a replayed game searches as the original did
bool takeBackMoves(int count) {
  if (count <= 0 || movesPlayed.empty()) return false;
  const std::size_t kept = movesPlayed.size() - std::min<std::size_t>(size_t(count), movesPlayed.size());
  const std::vector<std::string> replay(movesPlayed.begin(), movesPlayed.begin() + std::ptrdiff_t(kept));
  movesPlayed.clear();
  if (startsFromInitial)
    board().resetGameBoard();
  else
    board().setPosition(startFen);  // it was accepted before
  for (const std::string& move : replay) playMove(move);
  return true;
}
