// The part of the command fuzzing that the randomized test and the
// libFuzzer target share: which lines to leave out, and one line handled
// as the loop would handle it.
#pragma once

#include <string>

#include "flags.h"
#include "frontend/console.h"
#include "frontend/game.h"
#include "frontend/searchthread.h"
#include "frontend/words.h"

namespace fuzz {

// the largest run of digits in the line, saturated
inline long long largestNumberIn(const std::string& line) {
  long long largest = 0, current = -1;
  for (char c : line) {
    if (c >= '0' && c <= '9') {
      current = current < 0 ? c - '0' : (current > 100000 ? current : current * 10 + (c - '0'));
      if (current > largest) largest = current;
    } else {
      current = -1;
    }
  }
  return largest;
}

// a deep perft keeps the main thread busy for minutes and a big table takes
// memory the sanitizers cannot spare: such lines are left out, all else goes in
inline bool tooCostly(const std::string& line) {
  std::string word, rest;
  splitFirstWord(line, word, rest);
  if (word == "perft") return largestNumberIn(rest) > 3;
  if (word == "memory" || word == "setoption") return largestNumberIn(rest) > 4;
  return false;
}

inline void handleFuzzedLine(const std::string& line) {
  if (tooCostly(line)) return;
  joinFinishedSearch();
  handleLine(line);
  withdrawQuit();  // the loop would end here; the fuzzing goes on
}

}  // namespace fuzz
