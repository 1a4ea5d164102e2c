#include "frontend/uci.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "board/attacks.h"
#include "board/notation.h"
#include "board/position.h"
#include "flags.h"
#include "frontend/game.h"
#include "frontend/options.h"
#include "frontend/searchthread.h"
#include "frontend/shared.h"
#include "frontend/words.h"
#include "search/rootmoves.h"
#include "search/settings.h"
#include "textout.h"
#include "timectl/timecontrol.h"

namespace {
constexpr double MICROS_PER_MILLISECOND = 1000.0;

// every go starts from a clean slate, so nothing an earlier go gave (a
// movetime's exact mode and single move, a depth or node limit) leaks into it
void clearGoSettings() {
  clearGoLimits();
  leaveAnalyzeMode();
  endPondering();
  setSearchMoves({});
  setMateGoal(0);
}

// the value word of a go keyword; missing, non-numeric or negative values
// are reported and give false
bool readGoValue(const std::string& keyword, std::string& text, std::string& value) {
  std::string rest;
  splitFirstWord(text, value, rest);
  text = rest;
  if (hasNumber(value) && readReal(value) >= 0.0) return true;
  tellUser("go " + keyword + " needs a number of 0 or more, not '" + value + "'");
  return false;
}

// one go keyword with its value; a bad time value reads as 0 (move at
// once), a bad depth, node or move count is dropped. A movetime is only
// noted here: it is set once the whole line has been read.
void applyGoValue(const std::string& keyword, const std::string& value, bool valid, double& moveTime) {
  const double millis = valid ? readReal(value) : 0.0;
  const bool white = gameBoard().wtm == WHITE;
  if (keyword == "wtime" || keyword == "btime") {
    if (white == (keyword == "wtime")) setGoClock(millis * MICROS_PER_MILLISECOND);
  } else if (keyword == "winc" || keyword == "binc") {
    if (white == (keyword == "winc")) setIncrement(millis * MICROS_PER_MILLISECOND);
  } else if (keyword == "movetime") {
    moveTime = millis * MICROS_PER_MILLISECOND;
  } else if (!valid) {
    return;
  } else if (keyword == "movestogo") {
    setMovesPerSession(readInt32(value));
  } else if (keyword == "depth") {
    setGoDepth(readInt32(value));
  } else if (keyword == "nodes") {
    setGoNodes(readInt32(value));
  } else if (keyword == "mate") {
    // searched with no clock, until the mate or the stop
    const int32_t moves = readInt32(value);
    if (moves < 1) {
      tellUser("go mate needs a number of moves of 1 or more, not '" + value + "'");
      return;
    }
    setGoDepth(NO_DEPTH_LIMIT);
    setMateGoal(moves);
  }
}

bool takesValue(const std::string& word) {
  static const char* const KEYWORDS[] = {"wtime",    "btime", "winc",  "binc", "movestogo",
                                         "movetime", "depth", "nodes", "mate"};
  return std::find(std::begin(KEYWORDS), std::end(KEYWORDS), word) != std::end(KEYWORDS);
}

bool endsSearchMoves(const std::string& word) {
  return takesValue(word) || word == "infinite" || word == "ponder" || word == "searchmoves";
}

// the moves after searchmoves, up to the next keyword of go: the legal ones
// are the only root moves of the search, the others are named and left out
std::string readSearchMoves(std::string text) {
  Position pos = gameBoard();
  Move legal[MAX_MOVES];
  const int count = pos.legalMoves(legal);
  std::vector<Move> allowed;
  std::string word, rest;
  while (true) {
    splitFirstWord(text, word, rest);
    if (word.empty() || endsSearchMoves(word)) break;
    text = rest;
    const Move* end = legal + count;
    const Move* found = std::find_if(static_cast<const Move*>(legal), end,
                                     [&](Move m) { return pos.moveText(m, pos.wtm) == word; });
    if (found == end)
      tellUser("searchmoves: '" + word + "' is no legal move here and is left out");
    else
      allowed.push_back(*found);
  }
  setSearchMoves(allowed);
  return text;
}

// the words of an option name up to "value"
std::string optionName(std::string text, std::string& afterName) {
  std::string name, word, rest;
  while (true) {
    splitFirstWord(text, word, rest);
    if (word.empty() || word == "value") break;
    name += (name.empty() ? "" : " ") + word;
    text = rest;
  }
  afterName = text;
  return name;
}

// everything after the word value; empty without the word
std::string optionValue(const std::string& afterName) {
  std::string valueWord, text;
  splitFirstWord(afterName, valueWord, text);
  return valueWord == "value" ? text : "";
}
}  // namespace

void uciCommand(const std::string&) {
  enterUciMode();
  writeLine(std::string("id name ") + ENGINE_NAME);
  writeLine("id author Quen Talbor");
  for (const std::string& line : uciOptionLines()) writeLine(line);
  writeLine("uciok");
}

void isreadyCommand(const std::string&) { writeLine("readyok"); }

void setoptionCommand(const std::string& rest) {
  std::string word, text;
  splitFirstWord(rest, word, text);
  if (word != "name") {
    tellUser("setoption needs the form: setoption name Hash value N");
    return;
  }
  std::string afterName;
  const std::string name = optionName(text, afterName);
  const OptionEntry* entry = findUciOption(name);
  if (entry == nullptr) {
    tellUser("unknown option '" + name + "'");
    return;
  }
  setOption(*entry, optionValue(afterName), name);
}

// the board belongs to a running search, so it is stopped (and reports its
// move, which the interface is owed) before the new position is set up
void positionCommand(const std::string& rest) {
  stopBeforeChange();
  std::string word, after;
  splitFirstWord(rest, word, after);
  if (word == "fen") {
    const std::string fen = stripLeadingBlanks(after);
    if (fen.empty() || !setupPosition(fen)) {
      writeLine("Illegal position");
      return;
    }
  } else {
    if (word != "startpos")
      tellUser("position needs startpos or fen, not '" + word + "': set up the initial position");
    setupStartPosition();
  }
  const std::size_t at = after.find("moves");
  if (at == std::string::npos) return;
  std::string refused;
  const int played = playMoveList(stripLeadingBlanks(after.substr(at + 5)), refused);
  if (!refused.empty()) {
    tellUser("illegal move '" + refused + "' in position: stopped after " + std::to_string(played) +
             " moves");
  }
}

int playMoveList(const std::string& moves, std::string& refused) {
  std::string text = moves, word, rest;
  int played = 0;
  refused.clear();
  while (true) {
    splitFirstWord(text, word, rest);
    if (word.empty()) return played;
    if (!playMove(word)) {
      refused = word;
      return played;
    }
    ++played;
    text = rest;
  }
}

void parseGoParameters(const std::string& rest) {
  clearGoSettings();
  std::string text = rest, word, after;
  double moveTime = -1.0;  // none given
  while (true) {
    splitFirstWord(text, word, after);
    text = after;
    if (word.empty()) break;
    if (word == "infinite") {
      enterAnalyzeMode();
      // the words after it count for nothing, but for the moves to search
      while (!word.empty() && word != "searchmoves") {
        splitFirstWord(text, word, after);
        text = after;
      }
      if (!word.empty()) readSearchMoves(text);
      return;
    }
    if (word == "searchmoves") {
      text = readSearchMoves(text);
    } else if (word == "ponder") {
      beginPondering();
    } else if (takesValue(word)) {
      std::string value;
      const bool valid = readGoValue(word, text, value);
      applyGoValue(word, value, valid, moveTime);
    }
  }
  // a fixed time per move, whatever the clock words before or after it say
  if (moveTime >= 0.0) setGoMoveTime(moveTime);
}

// a go while a search runs ends that search as stop would, its bestmove
// printed, and then starts the new one: every go gets its bestmove, in order
void uciGoCommand(const std::string& rest) {
  if (engineBusy || searchPending()) stopAndJoin();
  parseGoParameters(rest);
  launchSearch();
}

void ponderhitCommand(const std::string&) {
  if (engineBusy && pondering) ponderHit();
}
