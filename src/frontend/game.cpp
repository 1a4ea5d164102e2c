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

namespace {
// the legal move of pos that text names, or NO_MOVE; a Chess960 game takes
// castling as O-O and O-O-O too
Move legalMoveOfText(Position& pos, const std::string& text) {
  const bool castleWord = pos.chess960 && (text == "O-O" || text == "O-O-O");
  if (!castleWord && text.size() != 4 && text.size() != 5) return NO_MOVE;
  Move legal[MAX_MOVES];
  const int count = pos.legalMoves(legal);
  const int castleFlag = text == "O-O" ? FLAG_CASTLE_KING : FLAG_CASTLE_QUEEN;
  for (int i = 0; i < count; i++) {
    if (castleWord ? moveFlags(legal[i]) == castleFlag : pos.moveText(legal[i], pos.wtm) == text)
      return legal[i];
  }
  return NO_MOVE;
}
}  // namespace

bool isChess960() { return board().chess960; }

void setChess960(bool on) {
  if (board().chess960 == on) return;
  board().chess960 = on;
  board().resetGameBoard();
  startRecordFromInitial();
}

bool playMove(const std::string& text) {
  const Move move = legalMoveOfText(board(), text);
  return !isNoMove(move) && playLegal(move);
}

bool playGameMove(Move move) {
  Move legal[MAX_MOVES];
  const int count = board().legalMoves(legal);
  for (int i = 0; i < count; i++)
    if (sameMove(legal[i], move)) return playLegal(legal[i]);
  return false;
}

bool isLegalMoveText(const std::string& text) {
  Position scratch = board();
  return !isNoMove(legalMoveOfText(scratch, text));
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
