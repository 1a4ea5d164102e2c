#include "frontend/options.h"

#include <atomic>

#include "flags.h"
#include "frontend/shared.h"
#include "frontend/words.h"
#include "hash/transtable.h"
#include "search/book.h"
#include "search/multipv.h"
#include "search/rootmoves.h"
#include "timectl/timecontrol.h"

namespace {
constexpr double MICROS_PER_MILLISECOND = 1000.0;

std::atomic<bool> hashClearPending{false};
// the book file set last, for the lines that name it
std::string bookFilePath;
bool ownBook = false;

void setCheckOption(const std::string& name, const std::string& value, void (*set)(bool)) {
  if (value == "true" || value == "1")
    set(true);
  else if (value == "false" || value == "0")
    set(false);
  else
    tellUser("option " + name + " needs the value true or false");
}

void setLinesFrom(const std::string& value, const char* what) {
  if (!hasNumber(value)) {
    tellUser(std::string(what) + " needs a number of lines from 1 to " + std::to_string(MAX_MULTI_PV));
    return;
  }
  const int64_t count = readInteger(value);
  const int used = setMultiPv(count);
  if (used == count) return;
  tellUser(std::string(what) + " " + std::to_string(count) + " is out of range 1 to " +
           std::to_string(MAX_MULTI_PV) + ": " + std::to_string(used) + (used == 1 ? " line" : " lines"));
}
}  // namespace

bool setEngineOption(const std::string& name, const std::string& value) {
  if (name == "MultiPV") {
    setLinesFrom(value, "MultiPV");
  } else if (name == "Clear Hash") {
    clearHashOption();
  } else if (name == "Move Overhead") {
    if (hasNumber(value))
      setMoveOverheadOption(readInteger(value));
    else
      tellUser("option Move Overhead needs a value in ms");
  } else if (name == "OwnBook") {
    setCheckOption(name, value, setOwnBookOption);
  } else if (name == "Book File") {
    setBookFileOption(value);
  } else {
    return false;
  }
  return true;
}

void multipvCommand(const std::string& rest) {
  std::string word, unused;
  splitFirstWord(rest, word, unused);
  setLinesFrom(word, "multipv");
}

void clearHashOption() {
  if (engineBusy) {
    hashClearPending = true;
    return;
  }
  hashClearPending = false;
  transTable.clear();
}

void applyPendingHashClear() {
  if (hashClearPending.exchange(false)) transTable.clear();
}

void setMoveOverheadOption(int64_t milliseconds) {
  if (milliseconds < 0 || milliseconds > MAX_MOVE_OVERHEAD_MS) {
    tellUser("move overhead " + std::to_string(milliseconds) + " ms refused: it takes 0 to " +
             std::to_string(MAX_MOVE_OVERHEAD_MS) + " ms and stays as it was");
    return;
  }
  setMoveOverhead(double(milliseconds) * MICROS_PER_MILLISECOND);
}

void setOwnBookOption(bool on) { ownBook = on; }

void setBookFileOption(const std::string& path) {
  if (path.empty() || path == "<empty>") {
    closeBook();
    return;
  }
  std::string problem;
  bookFilePath = path;
  if (!loadBook(path, problem)) tellUser("book file '" + path + "' " + problem + ": playing without a book");
}

Move bookMoveForLaunch() {
  if (!ownBook || !bookLoaded() || analyzeMode || pondering || searchMovesSet()) return NO_MOVE;
  std::string problem;
  const Move move = chooseBookMove(&problem);
  // a lookup that finds the file unsorted or unreadable closes the book
  if (!problem.empty())
    tellUser("book file '" + bookFilePath + "' " + problem +
             (bookLoaded() ? "" : ": playing without a book"));
  return move;
}

void resetOptions() {
  hashClearPending = false;
  setMultiPv(1);
  setMoveOverhead(0.0);
  ownBook = false;
  closeBook();
  setSearchMoves({});
}
