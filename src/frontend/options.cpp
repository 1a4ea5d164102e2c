#include "frontend/options.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "book/book.h"
#include "flags.h"
#include "frontend/game.h"
#include "frontend/searchthread.h"
#include "frontend/shared.h"
#include "frontend/words.h"
#include "hash/transtable.h"
#include "search/multipv.h"
#include "search/rootmoves.h"
#include "search/strength.h"
#include "search/threads.h"
#include "timectl/timecontrol.h"

namespace {
constexpr double MICROS_PER_MILLISECOND = 1000.0;

std::atomic<bool> hashClearPending{false};
// the book file set last, for the lines that name it
std::string bookFilePath;
bool ownBook = false;

// The actions, one for each entry. A spin's gets its number already
// clamped to the entry's range.

// a running search is stopped first and reports its move; an XBoard or
// console analysis goes on after the resize, on the same board
void resizeTable(int64_t megabytes, const std::string&) {
  const bool analysing = engineBusy && analysisFollowsBoard();
  stopBeforeChange();
  markEngineBusy();
  const bool resized = resizeHashTable(megabytes);
  markEngineIdle();
  if (!resized)
    tellUser("no memory for a hash table of " + std::to_string(megabytes) + " MB: the table stays as it was");
  if (analysing) startAnalysis();
}

// Ponder only tells the front end that it may send go ponder: the engine
// ponders when asked by go ponder, whatever the option says
void acceptPonder(int64_t, const std::string&) {}

// the next search uses the count; a running one keeps its threads
void setThreads(int64_t count, const std::string&) {
  setSearchThreads(count);
  transTable.setClearThreads(int(count));
}

void setLines(int64_t count, const std::string&) { setMultiPv(count); }

// empties the table now, or once the running search has stopped
void clearHash(int64_t, const std::string&) {
  if (engineBusy) {
    hashClearPending = true;
    return;
  }
  hashClearPending = false;
  transTable.clear();
}

void setOverhead(int64_t milliseconds, const std::string&) {
  setMoveOverhead(double(milliseconds) * MICROS_PER_MILLISECOND);
}

void setOwnBook(int64_t on, const std::string&) { ownBook = on != 0; }

// off, the same search of the same position gives the same tree every time
void setShuffle(int64_t on, const std::string&) { setRootShuffle(on != 0); }

// reads the book at once and tells what is wrong with it; an empty path
// (UCI's "<empty>" has been read as empty already) means no book
void setBookFile(int64_t, const std::string& path) {
  if (path.empty()) {
    closeBook();
    return;
  }
  std::string problem;
  bookFilePath = path;
  if (!loadBook(path, problem)) tellUser("book file '" + path + "' " + problem + ": playing without a book");
}

// Chess960 on or off; a change stops a running search and starts a new
// game, which the interface's position command then sets up
void setChess960Option(int64_t on, const std::string&) {
  if ((on != 0) == isChess960()) return;
  stopBeforeChange();
  setChess960(on != 0);
}

void setLimited(int64_t on, const std::string&) { setLimitStrength(on != 0); }
void setElo(int64_t elo, const std::string&) { setLimitedElo(elo); }
void setSkill(int64_t level, const std::string&) { setSkillLevel(level); }
void setSeed(int64_t seed, const std::string&) { setStrengthSeed(seed); }

using enum OptionType;

// In the order UCI prints them; XBoard prints its own in the same order.
// Hash and Threads are XBoard's memory and cores commands, Ponder is UCI's alone.
constexpr OptionEntry OPTIONS[] = {
    {.name = "Hash",
     .alias = "hash",
     .type = Spin,
     .defaultValue = DEFAULT_HASH_MB,
     .min = 0,
     .max = MAX_HASH_MB,
     .unit = "MB",
     .uciOnly = true,
     .keptByReset = true,
     .apply = resizeTable},
    {.name = "Ponder", .type = Check, .defaultValue = 0, .uciOnly = true, .apply = acceptPonder},
    {.name = "Threads",
     .type = Spin,
     .defaultValue = 1,
     .min = 1,
     .max = MAX_SEARCH_THREADS,
     .unit = "threads",
     .uciOnly = true,
     .apply = setThreads},
    {.name = "MultiPV",
     .type = Spin,
     .defaultValue = 1,
     .min = 1,
     .max = MAX_MULTI_PV,
     .unit = "lines",
     .apply = setLines},
    {.name = "Clear Hash", .type = Button, .apply = clearHash},
    {.name = "Move Overhead",
     .type = Spin,
     .defaultValue = 0,
     .min = 0,
     .max = MAX_MOVE_OVERHEAD_MS,
     .unit = "ms",
     .apply = setOverhead},
    {.name = "OwnBook", .type = Check, .defaultValue = 0, .apply = setOwnBook},
    {.name = "Book File", .type = File, .apply = setBookFile},
    {.name = "UCI_Chess960", .type = Check, .defaultValue = 0, .uciOnly = true, .apply = setChess960Option},
    {.name = "Root Shuffle", .type = Check, .defaultValue = 1, .apply = setShuffle},

    {.name = "UCI_LimitStrength", .type = Check, .defaultValue = 0, .apply = setLimited},
    {.name = "UCI_Elo",
     .type = Spin,
     .defaultValue = DEFAULT_LIMITED_ELO,
     .min = MIN_LIMITED_ELO,
     .max = MAX_LIMITED_ELO,
     .unit = "Elo",
     .apply = setElo},
    {.name = "Skill Level",
     .type = Spin,
     .defaultValue = MAX_SKILL_LEVEL,
     .min = 0,
     .max = MAX_SKILL_LEVEL,
     .unit = "levels",
     .apply = setSkill},
    {.name = "Strength Seed",
     .type = Spin,
     .defaultValue = 0,
     .min = 0,
     .max = MAX_STRENGTH_SEED,
     .unit = "seed",
     .apply = setSeed},
};

// UCI's word for an empty string value, both as printed and as read
constexpr const char* UCI_EMPTY = "<empty>";

std::string firstWord(const std::string& text) {
  std::string word, unused;
  splitFirstWord(text, word, unused);
  return word;
}

std::string trimmed(const std::string& text) {
  std::string value = stripLeadingBlanks(text);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
  return value;
}

std::string quoted(const std::string& word) { return word.empty() ? "" : ", not '" + word + "'"; }

void setSpin(const OptionEntry& e, const std::string& text, const std::string& what) {
  const std::string word = firstWord(text);
  if (!hasNumber(word)) {
    tellUser(what + " needs a number of " + e.unit + " from " + std::to_string(e.min) + " to " +
             std::to_string(e.max) + quoted(word));
    return;
  }
  const int64_t asked = readInteger(word);
  const int64_t used = std::clamp(asked, e.min, e.max);
  if (used != asked) {
    tellUser(what + " " + word + " is out of range " + std::to_string(e.min) + " to " +
             std::to_string(e.max) + ": clamped to " + std::to_string(used));
  }
  e.apply(used, "");
}

void setCheck(const OptionEntry& e, const std::string& text, const std::string& what) {
  const std::string word = firstWord(text);
  if (word == "true" || word == "1") {
    e.apply(1, "");
  } else if (word == "false" || word == "0") {
    e.apply(0, "");
  } else {
    tellUser(what + " needs the value true or false" + quoted(word));
  }
}

const OptionEntry* findOption(const std::string& name, bool xboard) {
  for (const OptionEntry& e : OPTIONS) {
    if (xboard && e.uciOnly) continue;
    if (name == e.name || (!xboard && e.alias != nullptr && name == e.alias)) return &e;
  }
  return nullptr;
}
}  // namespace

std::span<const OptionEntry> optionTable() { return OPTIONS; }

const OptionEntry* findUciOption(const std::string& name) { return findOption(name, false); }

const OptionEntry* findXboardOption(const std::string& name) { return findOption(name, true); }

std::vector<std::string> uciOptionLines() {
  std::vector<std::string> lines;
  for (const OptionEntry& e : OPTIONS) {
    std::string line = std::string("option name ") + e.name + " type ";
    switch (e.type) {
      case Spin:
        line += "spin default " + std::to_string(e.defaultValue) + " min " + std::to_string(e.min) + " max " +
                std::to_string(e.max);
        break;
      case Check:
        line += e.defaultValue != 0 ? "check default true" : "check default false";
        break;
      case Button:
        line += "button";
        break;
      case File:
        line += std::string("string default ") + UCI_EMPTY;
        break;
    }
    lines.push_back(line);
  }
  return lines;
}

std::string xboardOptionFeatures() {
  std::string features;
  for (const OptionEntry& e : OPTIONS) {
    if (e.uciOnly) continue;
    features += std::string(" option=\"") + e.name;
    switch (e.type) {
      case Spin:
        features += " -spin " + std::to_string(e.defaultValue) + " " + std::to_string(e.min) + " " +
                    std::to_string(e.max);
        break;
      case Check:
        features += e.defaultValue != 0 ? " -check 1" : " -check 0";
        break;
      case Button:
        features += " -button";
        break;
      case File:
        features += " -file ";
        break;
    }
    features += "\"";
  }
  return features;
}

void setOption(const OptionEntry& entry, const std::string& text, const std::string& what) {
  switch (entry.type) {
    case Spin:
      setSpin(entry, text, what);
      break;
    case Check:
      setCheck(entry, text, what);
      break;
    case Button:
      entry.apply(0, "");
      break;
    case File: {
      const std::string path = trimmed(text);
      entry.apply(0, path == UCI_EMPTY ? "" : path);
      break;
    }
  }
}

void setNamedOption(const char* name, const std::string& text, const std::string& what) {
  if (const OptionEntry* entry = findUciOption(name)) setOption(*entry, text, what);
}

void multipvCommand(const std::string& rest) { setNamedOption("MultiPV", rest, "multipv"); }

void eloCommand(const std::string& rest) {
  const std::string word = firstWord(rest);
  if (word == "off") {
    setLimitStrength(false);
    return;
  }
  if (!hasNumber(word)) {
    tellUser("elo needs a number from " + std::to_string(MIN_LIMITED_ELO) + " to " +
             std::to_string(MAX_LIMITED_ELO) + ", or off" + quoted(word));
    return;
  }
  setNamedOption("UCI_Elo", word, "elo");
  setLimitStrength(true);
}

void applyPendingHashClear() {
  // The exchange reads and lowers the flag in one step, so one request clears the table once,
  // whichever caller comes first.
  if (hashClearPending.exchange(false)) transTable.clear();
}

Move bookMoveForLaunch() {
  // the book's lines are standard chess: none in a Chess960 game
  if (!ownBook || !bookLoaded() || analyzeMode || pondering || searchMovesSet() || isChess960())
    return NO_MOVE;
  std::string problem;
  const Move move = chooseBookMove(gameBoard(), &problem);
  // a lookup that finds the file unsorted or unreadable closes the book
  if (!problem.empty())
    tellUser("book file '" + bookFilePath + "' " + problem +
             (bookLoaded() ? "" : ": playing without a book"));
  return move;
}

void resetOptions() {
  for (const OptionEntry& e : OPTIONS) {
    if (!e.keptByReset && e.type != Button) e.apply(e.defaultValue, "");
  }
  hashClearPending = false;
  setSearchMoves({});
}
