// What the search tests share: a fixture that gives every test a clean,
// untimed, unshuffled search and puts the modes back afterwards, plus move
// lookup by text and a look at what a search printed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../bench/searchrun.h"
#include "board/attacks.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/psqt.h"
#include "flags.h"
#include "frontend/game.h"
#include "frontend/searchthread.h"
#include "hash/transtable.h"
#include "search/records.h"
#include "search/rootmoves.h"
#include "search/rootsearch.h"
#include "timectl/timecontrol.h"

inline const std::string START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

enum class Mode { Console, Xboard, Uci };

inline void setMode(Mode mode) { setProtocolModes(mode == Mode::Uci, mode == Mode::Xboard); }

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setMode(Mode::Uci);
    setUntimedSearch(100);
    leaveExactMode();
    detail::resignCount = 0;
    searchFinished = false;
  }
  void TearDown() override {
    resetFlags();  // the console mode, no stop, no analysis
    leaveExactMode();
    shuffleRootMoves = true;
    setTimeDefaults();
    realFormat = RealFormat::General;
    ply = 0;
    setPosition(START_FEN);
  }
  // the position with an empty table; the records are reset by each search
  void setUp(const std::string& fen) {
    ply = 0;  // a test may have left moves made inside the tree
    ASSERT_TRUE(setPosition(fen)) << fen;
    transTable.clear();
    resetSearchRecords();
  }
};

// the legal move of the side to move written so, or NO_MOVE
inline Move legalMove(const std::string& text) {
  rootMoveCount = 0;
  buildRootMoves(sideToMoveInCheck());
  for (uint32_t i = 0; i < rootMoveCount; ++i)
    if (moveText(rootMoves[i], wtm) == text) return rootMoves[i];
  return NO_MOVE;
}

// plays a move inside the search tree (not on the game board)
inline void makeTextMove(const std::string& text) {
  const Move move = legalMove(text);
  ASSERT_FALSE(isNoMove(move)) << text << " at ply " << ply;
  saveScores();
  makeMove(move);
  updateScoresForMove(move);
}

// every move of the line is legal in turn from fen
inline bool legalLine(const std::string& fen, const std::vector<std::string>& moves) {
  setPosition(fen);
  for (const std::string& move : moves) {
    if (isNoMove(legalMove(move))) return false;
    makeTextMove(move);
  }
  ply = 0;
  setPosition(fen);
  return !moves.empty();
}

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
