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
}  // namespace

void startUp() {
  initAttackTables();
  initZobrist();
  initEval();
  initTuningWeights();
  resetEngine();
  setTimeDefaults();
}

void resetEngine() {
  resetGameBoard();
  startRecordFromInitial();
  clearSearchStop();
  resetSearchTotals();
  resetTimeUsage();
  transTable.clear();
}

bool setupPosition(const std::string& fen) {
  if (!setPosition(fen)) return false;
  restartClockForPosition();
  startRecordFromFen(fen);
  return true;
}

bool playMove(const std::string& text) {
  if (text.size() != 4 && text.size() != 5) return false;
  buildRootMoves(isAttacked(kingSquare(wtm), wtm ^ 1));
  for (uint32_t i = 0; i < rootMoveCount; i++) {
    if (moveText(rootMoves[i], wtm) != text) continue;
    const ScoreCheck check = makeGameMove(rootMoves[i]);
    if (!check.agrees()) reportScoreMismatch(check);
    movesPlayed.push_back(text);
    return true;
  }
  return false;
}

bool isLegalMoveText(const std::string& text) {
  if (text.size() != 4 && text.size() != 5) return false;
  buildRootMoves(isAttacked(kingSquare(wtm), wtm ^ 1));
  for (uint32_t i = 0; i < rootMoveCount; i++)
    if (moveText(rootMoves[i], wtm) == text) return true;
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
    resetGameBoard();
  else
    setPosition(startFen);  // it was accepted before
  for (const std::string& move : replay) playMove(move);
  return true;
}
