// The console loop: the shared flags, start-up, the word splitter, the
// command table and its dispatch, typed moves and the engine reset.
#include "frontend/console.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "board/gamerecord.h"
#include "board/notation.h"
#include "board/perft.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/psqt.h"
#include "eval/tuning.h"
#include "frontend/flags.h"
#include "frontend/searchthread.h"
#include "frontend/uci.h"
#include "frontend/xboard.h"
#include "hash/transtable.h"
#include "hash/zobrist.h"
#include "search/rootsearch.h"
#include "search/searchparams.h"
#include "textout.h"
#include "timectl/timecontrol.h"

std::atomic<bool> engineBusy{false};
std::atomic<bool> stopSearch{false};
std::atomic<bool> analyzeMode{false};
std::atomic<bool> pondering{false};
bool forceMode = false;
bool quitRequested = false;
std::atomic<bool> xboardMode{false};
std::atomic<bool> uciMode{false};
std::atomic<bool> discardResult{false};

namespace {
constexpr const char* DELIMITERS = " ;,\t\r\n";
// a line of the reader holds at most this many characters; longer input
// lines are handled in pieces of this size, as they always were
constexpr std::size_t MAX_LINE_LENGTH = 16383;

void nothingCommand(const std::string&) {}

// the commands that only read or reset the game refuse or stop a running
// search here, since their handlers do not look at engineBusy themselves
void perftWhenIdle(const std::string& rest) {
  if (!engineBusy) perftCommand(rest);
}
void evalWhenIdle(const std::string& rest) {
  if (!engineBusy) evalCommand(rest);
}
// setvalue resets the game like new, so the stopped search's move is dropped
void setvalueWhenIdle(const std::string& rest) {
  if (engineBusy) {
    discardResult = true;
    stopAndJoin();
  }
  setvalueCommand(rest);
}

bool isDelimiter(char c) { return std::char_traits<char>::find(DELIMITERS, 6, c) != nullptr; }

// the digits of a lenient number: blanks, optional sign, digits
std::size_t skipToNumber(const std::string& text, bool& negative) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  return i;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

const CommandTable commandTable = {{
    {"new", newCommand},
    {"setboard", setboardCommand},
    {"set", setboardCommand},
    {"quit", quitCommand},
    {"q", quitCommand},
    {"perft", perftWhenIdle},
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
    {"eval", evalWhenIdle},
    {"test", ignoredCommand},
    {"fen", fenCommand},
    {"xboard", xboardCommand},
    {"easy", ignoredCommand},
    {"hard", ignoredCommand},
    {"memory", memoryCommand},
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
    {".", ignoredCommand},
    {"", nothingCommand},
    {"uci", uciCommand},
    {"setoption", setoptionCommand},
    {"isready", isreadyCommand},
    {"position", positionCommand},
    {"ucinewgame", newCommand},
    {"stop", moveNowCommand},
    {"ponderhit", ponderhitCommand},
    {"setvalue", setvalueWhenIdle},
}};

// an empty source gives an empty word and rest, so that loops which split
// word by word always come to an end
void splitFirstWord(const std::string& source, std::string& word, std::string& rest) {
  std::size_t start = 0;
  while (start < source.size() && isDelimiter(source[start])) ++start;
  if (start == source.size()) {
    word.clear();
    rest = source;
    return;
  }
  std::size_t end = start;
  while (end < source.size() && !isDelimiter(source[end])) ++end;
  word = source.substr(start, end - start);
  rest = source.substr(end);
}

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
  if (line.size() != 4 && line.size() != 5) return false;
  auto isFile = [](char c) { return c >= 'a' && c <= 'h'; };
  auto isRank = [](char c) { return c >= '0' && c <= '8'; };
  return isFile(line[0]) && isRank(line[1]) && isFile(line[2]) && isRank(line[3]);
}

// every line goes out through writeLine, which flushes it at once, so the
// streams need no change of buffering here
void resetEngine() {
  initEval();
  hashKey = computeHashKey();
  startRecordFromInitial();
  stopSearch = false;
  totalNodes = 0;
  timeExact = false;
  gamePly = 0;
  totalTime = 0.0;
  resignCount = 0;
  timeSpent = 0.0;
  transTable.clear();
}

void startUp() {
  tuningWeights.push_back(1.0f);
  resetEngine();
  setTimeDefaults();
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
  return std::isinf(baseTime) && nodeLimit <= 0 && depthLimit >= MAX_ITERATION_DEPTH;
}

// at the end of input a search with a limit may finish and report; one
// that would run until told is stopped and reports
void finishAtEndOfInput() {
  if (engineBusy && searchRunsUntilTold()) stopSearch = true;
  if (searchThread.joinable()) searchThread.join();
}
}  // namespace

int runConsole(std::istream& in) {
  std::string line;
  while (true) {
    if (quitRequested) {
      if (engineBusy || searchThread.joinable()) stopAndJoin();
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

int64_t readInteger(const std::string& text) {
  bool negative;
  std::size_t i = skipToNumber(text, negative);
  constexpr int64_t LIMIT = std::numeric_limits<int64_t>::max();
  int64_t value = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    const int digit = text[i] - '0';
    value = value > (LIMIT - digit) / 10 ? LIMIT : value * 10 + digit;
  }
  return negative ? -value : value;
}

int32_t readInt32(const std::string& text) {
  const int64_t value = readInteger(text);
  constexpr int64_t LOW = std::numeric_limits<int32_t>::min();
  constexpr int64_t HIGH = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value < LOW ? LOW : value > HIGH ? HIGH : value);
}

// decimal notation only: "inf", "nan" and hexadecimal floats, which the C
// library would take, read as no number, so no clock ever holds a NaN
double readReal(const std::string& text) {
  bool negative;
  const std::size_t begin = skipToNumber(text, negative);
  std::size_t i = begin;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i;
  }
  if (i == begin || (i == begin + 1 && text[begin] == '.')) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      i = j;
    }
  }
  const double value = std::strtod(text.substr(begin, i - begin).c_str(), nullptr);
  return negative ? -value : value;
}

bool hasNumber(const std::string& text) {
  bool negative;
  std::size_t i = skipToNumber(text, negative);
  if (i < text.size() && text[i] == '.') ++i;
  return i < text.size() && isDigit(text[i]);
}

std::string stripLeadingBlanks(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : text.substr(start);
}
