#include "frontend/console.h"

#include <cmath>

#include "flags.h"
#include "frontend/diagnostics.h"
#include "frontend/game.h"
#include "frontend/options.h"
#include "frontend/searchthread.h"
#include "frontend/uci.h"
#include "frontend/words.h"
#include "frontend/xboard.h"
#include "search/searchparams.h"
#include "textout.h"
#include "timectl/timecontrol.h"

namespace {
// a line of the reader holds at most this many characters; longer input
// lines are handled in pieces of this size, as they always were
constexpr std::size_t MAX_LINE_LENGTH = 16383;

void nothingCommand(const std::string&) {}

// go is both protocols' keyword: the mode picks the handler
void goCommand(const std::string& rest) {
  if (uciMode)
    uciGoCommand(rest);
  else
    xboardGoCommand(rest);
}
}  // namespace

const CommandTable commandTable = {{
    {"new", newCommand},
    {"setboard", setboardCommand},
    {"set", setboardCommand},
    {"quit", quitCommand},
    {"q", quitCommand},
    {"perft", perftCommand},
    {"go", goCommand},
    {"level", levelCommand},
    {"force", forceCommand},
    {"sn", snCommand},
    {"st", stCommand},
    {"sd", sdCommand},
    {"protover", protoverCommand},
    {"?", moveNowCommand},
    {"result", resultCommand},
    {"time", timeCommand},
    {"eval", evalCommand},
    {"test", ignoredCommand},
    {"fen", fenCommand},
    {"xboard", xboardCommand},
    {"easy", easyCommand},
    {"hard", hardCommand},
    {"hint", hintCommand},
    {"memory", memoryCommand},
    {"cores", coresCommand},
    {"multipv", multipvCommand},
    {"elo", eloCommand},
    {"analyze", analyzeCommand},
    {"exit", exitCommand},
    {"undo", undoCommand},
    {"remove", removeCommand},
    {"computer", ignoredCommand},
    {"random", ignoredCommand},
    {"post", ignoredCommand},
    {"nopost", ignoredCommand},
    {"otim", ignoredCommand},
    {"accepted", ignoredCommand},
    {"rejected", ignoredCommand},  // the front end declines a feature: nothing to answer
    {".", statusCommand},
    {"", nothingCommand},
    {"uci", uciCommand},
    {"setoption", setoptionCommand},
    {"isready", isreadyCommand},
    {"position", positionCommand},
    {"ucinewgame", newCommand},
    {"stop", stopCommand},
    {"ponderhit", ponderhitCommand},
    {"setvalue", setvalueCommand},
    {"option", optionCommand},
    {"ping", pingCommand},
    {"debug", debugCommand},
    {"variant", variantCommand},
}};

bool dispatchCommand(const std::string& line) {
  std::string word, rest;
  splitFirstWord(line, word, rest);
  for (const CommandEntry& entry : commandTable) {
    if (word == entry.keyword) {
      entry.handler(rest);
      return true;
    }
  }
  return false;
}

bool isMoveText(const std::string& line) {
  if (isChess960() && (line == "O-O" || line == "O-O-O")) return true;
  if (line.size() != 4 && line.size() != 5) return false;
  auto isFile = [](char c) { return c >= 'a' && c <= 'h'; };
  auto isRank = [](char c) { return c >= '0' && c <= '8'; };
  return isFile(line[0]) && isRank(line[1]) && isFile(line[2]) && isRank(line[3]);
}

void handleLine(const std::string& line) {
  if (dispatchCommand(line)) return;
  if (!isMoveText(line)) {
    writeLine("Unknown command: " + line);
    return;
  }
  if (analysisFollowsBoard()) {
    if (!changeBoardInAnalysis([&] { return playMove(line); })) writeLine("Illegal move");
    return;
  }
  if (ponderSearchRunning() && answerPonderedReply(line)) return;
  if (engineBusy) {
    writeLine("Unknown command: " + line);
    return;
  }
  if (!playMove(line)) {
    writeLine("Illegal move");
    return;
  }
  if (!forceMode) launchSearch();
}

namespace {
// a search that only a stop would end: analysis, pondering, or no finite
// time, node or depth limit (a UCI go without limits after go nodes)
bool searchRunsUntilTold() {
  if (analyzeMode || pondering) return true;
  // only the main thread writes these settings (the search writes timeLeft)
  return std::isinf(timeSettings.baseTime) && timeSettings.nodeLimit <= 0 &&
         timeSettings.depthLimit >= MAX_ITERATION_DEPTH;
}

// at the end of input a search with a limit may finish and report; one
// that would run until told is stopped and reports
void finishAtEndOfInput() {
  if (engineBusy && searchRunsUntilTold()) requestStop();
  joinSearch();
}
}  // namespace

int runConsole(std::istream& in) {
  std::string line;
  while (true) {
    if (quitRequested) {
      if (engineBusy || searchPending()) stopAndJoin();
      return 0;
    }
    if (!std::getline(in, line)) {
      finishAtEndOfInput();
      return 0;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (std::size_t from = 0; from < line.size() || from == 0; from += MAX_LINE_LENGTH) {
      joinFinishedSearch();
      handleLine(line.substr(from, MAX_LINE_LENGTH));
      if (quitRequested) break;
    }
  }
}
