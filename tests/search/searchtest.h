// What the search tests share: a fixture that gives every test a clean,
// untimed, unshuffled search on the deciding worker (the one a search
// thread's body searches with) and puts the modes back afterwards, plus move
// lookup by text and a look at what a search printed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../bench/searchrun.h"
#include "board/position.h"
#include "flags.h"
#include "frontend/game.h"
#include "frontend/searchthread.h"
#include "hash/transtable.h"
#include "search/records.h"
#include "search/rootmoves.h"
#include "search/rootsearch.h"
#include "search/settings.h"
#include "search/threads.h"
#include "search/worker.h"
#include "textout.h"
#include "timectl/timecontrol.h"

inline const std::string START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

enum class Mode { Console, Xboard, Uci };

inline void setMode(Mode mode) { setProtocolModes(mode == Mode::Uci, mode == Mode::Xboard); }

// the legal move of the side to move written so, or NO_MOVE
inline Move legalMove(Position& pos, const std::string& text) {
  Move list[MAX_MOVES];
  const int count = pos.legalMoves(list);
  for (int i = 0; i < count; ++i)
    if (pos.moveText(list[i], pos.wtm) == text) return list[i];
  return NO_MOVE;
}

// plays a move inside the search tree, as the search makes it
inline void makeTextMove(Position& pos, const std::string& text) {
  const Move move = legalMove(pos, text);
  ASSERT_FALSE(isNoMove(move)) << text << " at ply " << pos.ply;
  pos.saveScores();
  pos.makeMove(move);
  pos.updateScoresForMove(move);
}

// every move of the line is legal in turn from fen
inline bool legalLine(const std::string& fen, const std::vector<std::string>& moves) {
  Position pos;
  if (!pos.setPosition(fen)) return false;
  for (const std::string& move : moves) {
    if (isNoMove(legalMove(pos, move))) return false;
    makeTextMove(pos, move);
  }
  return !moves.empty();
}

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setMode(Mode::Uci);
    setUntimedSearch(100);
    leaveExactMode();
    resetSearchTotals();  // no resignation pending
  }
  void TearDown() override {
    resetFlags();  // the console mode, no stop, no analysis
    leaveExactMode();
    setRootShuffle(true);
    setTimeDefaults();
    setRealFormat(RealFormat::General);
    pos = Position();
    if (!(gameBoard() == Position())) resetEngine();
  }
  // the position on the game board and on the deciding worker, as a launch
  // hands it over, with an empty table; the records are reset by each search
  void setUp(const std::string& fen) {
    ASSERT_TRUE(setupPosition(fen)) << fen;
    pos = gameBoard();
    transTable.clear();
    worker.resetSearchRecords();
  }
  // The search thread's body run here, with the settings a launch would take
  // now; the move it leaves for the game board is played, as a join plays it.
  std::vector<std::string> runCapturedSearch() {
    worker.settings = nextSearchSettings();
    const std::vector<std::string> lines = ::runCapturedSearch();
    applyPendingGameMove();
    return lines;
  }
  Move legalMove(const std::string& text) { return ::legalMove(pos, text); }
  void makeTextMove(const std::string& text) { ::makeTextMove(pos, text); }

  Worker& worker = decidingWorker();
  Position& pos = worker.pos;
};

inline std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines,
                                                  const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

inline bool printed(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line == text) return true;
  return false;
}

// the move after "bestmove " in the last such line, "" if there is none
inline std::string bestMoveIn(const std::vector<std::string>& lines) {
  const auto found = linesStartingWith(lines, "bestmove ");
  if (found.empty()) return "";
  const std::string rest = found.back().substr(9);
  return rest.substr(0, rest.find(' '));
}
