// The engine's options beyond the table size, the same for UCI's setoption
// and XBoard's option: MultiPV, Clear Hash, Move Overhead and the opening
// book. Each setter checks its value and reports a bad one in one line.
#pragma once

#include <cstdint>
#include <string>

#include "types.h"

constexpr int64_t MAX_MOVE_OVERHEAD_MS = 5000;

// the option of that name set from its value text, as both protocols give
// them (a check takes true or false, 1 or 0; a button takes no value);
// false when there is no such option here
bool setEngineOption(const std::string& name, const std::string& value);

// the console's multipv N: how many best lines the next search gives
void multipvCommand(const std::string& rest);
// empties the table now, or once the running search has stopped
void clearHashOption();
// the clear a running search held back: called by the search thread at its
// end and by the launch of the next search, whichever comes first
void applyPendingHashClear();
void setMoveOverheadOption(int64_t milliseconds);
void setOwnBookOption(bool on);
// reads the book at once and tells what is wrong with it; an empty path
// (or UCI's "<empty>") means no book
void setBookFileOption(const std::string& path);
// the book move to play instead of a search of the current position, or
// NO_MOVE: the book is off, out of book, or the search is no ordinary one
Move bookMoveForLaunch();
// every option back to its default, as at start-up
void resetOptions();
