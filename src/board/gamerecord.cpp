// The game record and taking moves back by replaying the game.
#include "board/gamerecord.h"

#include <algorithm>
#include <vector>

#include "board/fen.h"
#include "board/notation.h"
#include "board/position.h"
#include "eval/psqt.h"
#include "hash/zobrist.h"
#include "timectl/timecontrol.h"

namespace {
bool startsFromInitial = true;
std::string startFen;
std::vector<std::string> movesPlayed;

// the initial position exactly as the engine reset sets it up, piece list
// order included, so a replayed game searches as the original did
void setUpInitialAgain() {
  resetBoard();
  recomputeScores();
  hashKey = computeHashKey();
  gamePly = 0;
  startRecordFromInitial();
}
}  // namespace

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

void recordGameMove(const std::string& text) { movesPlayed.push_back(text); }

int recordedMoveCount() { return static_cast<int>(movesPlayed.size()); }

bool takeBackMoves(int count) {
  if (count <= 0 || movesPlayed.empty()) return false;
  const std::size_t kept = movesPlayed.size() - std::min<std::size_t>(count, movesPlayed.size());
  const std::vector<std::string> replay(movesPlayed.begin(), movesPlayed.begin() + kept);
  // setting up a position restarts the clock bookkeeping; a take-back is
  // no new game, so the clock stays as the front end last told it
  const double clock = timeLeft, spent = timeSpent;
  if (startsFromInitial) {
    setUpInitialAgain();
  } else {
    setPosition(startFen);  // it was accepted before, and starts the record again
  }
  for (const std::string& move : replay) playMove(move);
  timeLeft = clock;
  timeSpent = spent;
  return true;
}
