#include "frontend/xboard.h"

#include <algorithm>
#include <cmath>

#include "board/fen.h"
#include "flags.h"
#include "frontend/game.h"
#include "frontend/options.h"
#include "frontend/searchthread.h"
#include "frontend/shared.h"
#include "frontend/words.h"
#include "search/output.h"
#include "search/rootsearch.h"
#include "search/threads.h"
#include "search/worker.h"
#include "textout.h"
#include "timectl/timecontrol.h"

namespace {
constexpr double MICROS_PER_SECOND = 1000000.0;
constexpr double MICROS_PER_CENTISECOND = 10000.0;
constexpr double MICROS_PER_MINUTE = 60000000.0;
constexpr double EMPTY_TOTAL_TIME = 0.00001;  // microseconds, so MNPS divides by no zero
constexpr double EMPTY_TOTAL_SECONDS = 1e-11;

// the features beyond the classic ones, announced on a line of their own
// before it, so that the classic line stays as it was and still ends the
// list; the options come from the option table
std::string extraFeatureLine() {
  return "feature ping=1 smp=1 variants=\"normal,fischerandom\"" + xboardOptionFeatures();
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void badArgument(const std::string& keyword, const std::string& rest) {
  writeLine("Error (bad argument): " + keyword + rest);
}

// exit, and force and go, which leave an analysis the same way
void leaveAnalysis() {
  if (engineBusy) stopAndJoin();
  leaveAnalyzeMode();
}

// an empty total reads as a tiny one; the reset right after clears it anyway
void printTotals() {
  double total = totalTime;
  double seconds = total / MICROS_PER_SECOND;
  if (total == 0.0) {
    total = EMPTY_TOTAL_TIME;
    seconds = EMPTY_TOTAL_SECONDS;
  }
  writeLine("( Total node count: " + std::to_string(totalNodes) +
            ", total time spent: " + formatReal(seconds) + " )");
  setRealFormat(RealFormat::Fixed4);
  writeLine("( MNPS = " + formatReal(static_cast<double>(totalNodes) / total) + " )");
}

// minutes of a level base field: plain minutes, or minutes:seconds
double levelMinutes(const std::string& field) {
  const std::size_t colon = field.find(':');
  if (colon == std::string::npos) return readReal(field);
  // some front ends (chessx) write the base as hours:minutes:seconds
  const std::size_t second = field.find(':', colon + 1);
  if (second != std::string::npos) {
    const double hours = std::fabs(readReal(field.substr(0, colon)));
    const double minutes = std::fabs(readReal(field.substr(colon + 1, second - colon - 1)));
    return hours * 60.0 + minutes + std::fabs(readReal(field.substr(second + 1))) / 60.0;
  }
  std::string text = field;
  text[colon] = '.';
  double x = std::fabs(readReal(text));
  if (field.size() - colon - 1 == 1) x = std::trunc(x) + (x - std::trunc(x)) * 0.1;  // 5:3 is 5:03
  return std::trunc(x) + (x - std::trunc(x)) * 100.0 / 60.0;
}

bool levelFieldsRead(const std::string& moves, const std::string& base, const std::string& increment) {
  std::string baseText = base;
  const std::size_t colon = baseText.find(':');
  if (colon != std::string::npos) baseText[colon] = '.';
  return hasNumber(moves) && hasNumber(baseText) && hasNumber(increment);
}
}  // namespace

void newCommand(const std::string&) {
  stopAndDiscard();
  leaveForceMode();
  endPondering();
  if (!xboardMode && !uciMode) printTotals();
  // a new game is standard chess until a variant command says otherwise;
  // UCI's ucinewgame keeps UCI_Chess960
  if (!uciMode) setChess960(false);
  resetEngine();
  // an XBoard analysis goes on with the new game
  if (analyzeMode && xboardMode && !uciMode) startAnalysis();
}

void setboardCommand(const std::string& rest) {
  if (analysisFollowsBoard()) {
    if (!changeBoardInAnalysis([&] { return setupPosition(stripLeadingBlanks(rest)); }))
      writeLine("Illegal position");
    return;
  }
  if (ponderSearchRunning()) stopAndDiscard();
  if (engineBusy) return;
  if (!setupPosition(stripLeadingBlanks(rest))) {
    writeLine("Illegal position");
    return;
  }
  if (analyzeMode && xboardMode) startAnalysis();
}

void quitCommand(const std::string&) {
  if (engineBusy || searchPending()) stopAndJoin();
  requestQuit();
}

void xboardGoCommand(const std::string&) {
  if (analyzeMode) leaveAnalysis();
  if (ponderSearchRunning()) stopAndDiscard();
  if (engineBusy) return;
  leaveForceMode();
  launchSearch();
}

void levelCommand(const std::string& rest) {
  if (engineBusy) return;
  std::string moves, afterMoves, base, increment;
  splitFirstWord(rest, moves, afterMoves);
  splitFirstWord(afterMoves, base, increment);
  if (!levelFieldsRead(moves, base, increment)) {
    badArgument("level", rest);
    return;
  }
  // no period has fewer than no moves
  setLevel(std::max(0, readInt32(moves)), levelMinutes(base) * MICROS_PER_MINUTE,
           readReal(increment) * MICROS_PER_SECOND);
}

void forceCommand(const std::string&) {
  stopAndDiscard();
  enterForceMode();
}

void snCommand(const std::string& rest) {
  if (engineBusy) return;
  setNodeLimit(readInt32(rest));
}

void stCommand(const std::string& rest) {
  if (engineBusy) return;
  setFixedMoveTime(readReal(rest) * MICROS_PER_SECOND);
}

void sdCommand(const std::string& rest) {
  if (engineBusy) return;
  setDepthLimit(readInt32(rest));
}

void protoverCommand(const std::string&) {
  if (engineBusy) return;
  enterXboardMode();
  writeLine(extraFeatureLine());
  writeLine(std::string("feature myname=\"") + ENGINE_NAME +
            "\" setboard=1 analyze=1 san=0 colors=0 pause=0 usermove=0 time=1 draw=0 "
            "sigterm=0 sigint=0 memory=1 done=1 ");
}

void moveNowCommand(const std::string&) {
  if (engineBusy && !ponderSearchRunning()) stopAndJoin();
}

void stopCommand(const std::string&) {
  if (engineBusy) stopAndJoin();
}

void resultCommand(const std::string&) { stopAndDiscard(); }

void timeCommand(const std::string& rest) {
  if (ponderSearchRunning() && hasNumber(rest)) {
    noteClockDuringPonder(readReal(rest) * MICROS_PER_CENTISECOND);
    return;
  }
  if (engineBusy) {
    writeLine("telluser time command recieved while engine is busy");
    return;
  }
  if (!hasNumber(rest)) {
    badArgument("time", rest);
    return;
  }
  setClockTime(readReal(rest) * MICROS_PER_CENTISECOND);
}

// while a search runs, the position it started from: the board itself is
// the search's until it ends; while the engine ponders, the game's position
// after its move
void fenCommand(const std::string&) {
  if (ponderSearchRunning()) applyPendingGameMove();
  if (engineBusy && !ponderSearchRunning()) {
    writeLine(launchFen);
    return;
  }
  writeLine(gameBoard().fenString());
}

void xboardCommand(const std::string&) {
  enterXboardMode();
  writeLine(std::string("( build time: ") + __DATE__ + " " + __TIME__ + " )");
}

void memoryCommand(const std::string& rest) {
  std::string word, unused;
  splitFirstWord(rest, word, unused);
  if (!hasNumber(word)) {
    badArgument("memory", rest);
    return;
  }
  setNamedOption("Hash", word, "memory");
}

void coresCommand(const std::string& rest) {
  std::string word, unused;
  splitFirstWord(rest, word, unused);
  if (!hasNumber(word)) {
    badArgument("cores", rest);
    return;
  }
  setNamedOption("Threads", word, "cores");
}

void exitCommand(const std::string&) { leaveAnalysis(); }

// hard and easy: ponder after the engine's own moves, or not (easy ends a
// ponder search that runs)
void hardCommand(const std::string&) { allowPondering(true); }

void easyCommand(const std::string&) { allowPondering(false); }

// . in an XBoard analysis: the status line, from the running search at its
// next poll, or from the analysis that has come to its end; ignored else
void statusCommand(const std::string&) {
  if (!analyzeMode || !xboardMode || uciMode) return;
  if (engineBusy) {
    askForStatusLine();
    return;
  }
  const Worker& worker = decidingWorker();
  writeLine(statusLineText(
      {elapsedSearchMicros(), worker.nodeCount(), worker.iterationDepth, 0, worker.rootMoveCount}));
}

// hint: the reply the engine ponders on, while it ponders; else nothing
void hintCommand(const std::string&) {
  const std::string reply = ponderedReplyText();
  if (!reply.empty()) writeLine("Hint: " + reply);
}

// pong N once every command before it is done: after the move when the
// engine thinks on its own, at once when it is idle, analyses or ponders
void pingCommand(const std::string& rest) {
  std::string word, unused;
  splitFirstWord(rest, word, unused);
  writeWhenCaughtUp(word.empty() ? "pong" : "pong " + word);
}

// debug on|off (cutechess-cli sends it): the engine has no debug output,
// so both are accepted and change nothing
void debugCommand(const std::string& rest) {
  std::string word, unused;
  splitFirstWord(rest, word, unused);
  if (word != "on" && word != "off") tellUser("debug needs on or off, not '" + word + "'");
}

void ignoredCommand(const std::string&) {}

// option NAME=VALUE, or option NAME for a button
void optionCommand(const std::string& rest) {
  const std::size_t equals = rest.find('=');
  const std::string name = trimmed(rest.substr(0, equals));
  const std::string value = equals == std::string::npos ? "" : trimmed(rest.substr(equals + 1));
  const OptionEntry* entry = findXboardOption(name);
  if (entry == nullptr) {
    tellUser("unknown option '" + name + "'");
    return;
  }
  setOption(*entry, value, name);
}

namespace {
// a running search is stopped first and its move dropped, as force drops
// it; in analysis the new analysis starts on the board taken back
void takeBack(int moves) {
  if (analysisFollowsBoard()) {
    changeBoardInAnalysis([moves] { return takeBackMoves(moves); });
    return;
  }
  stopAndDiscard();
  takeBackMoves(moves);
}
}  // namespace

// variant fischerandom (Chess960) or normal, after new and before setboard
// or the first move; the console takes it as well
void variantCommand(const std::string& rest) {
  std::string word, unused;
  splitFirstWord(rest, word, unused);
  if (word != "fischerandom" && word != "normal") {
    writeLine("Error (unsupported variant): " + word);
    return;
  }
  stopAndDiscard();
  setChess960(word == "fischerandom");
}

void undoCommand(const std::string&) { takeBack(1); }

void removeCommand(const std::string&) { takeBack(2); }
