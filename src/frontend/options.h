// The engine's options, all in one table: each entry gives the name, the
// type, the default, the range and the action that applies a new value.
// UCI's option lines and XBoard's feature option= list are printed from it,
// and setoption, option and the commands that set an option (memory, cores,
// multipv) are all read against it. An option is one entry of OPTIONS in
// options.cpp and its action beside it; nothing else needs to know of it.
//
// One rule for every value: a spin's number outside its range is clamped to
// the nearer end, with one line that says so; a value of the wrong kind (no
// number for a spin, neither true nor false for a check) is refused with one
// line and the option stays as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "types.h"

constexpr int64_t MAX_MOVE_OVERHEAD_MS = 5000;

// File is a path: UCI's string type, XBoard's -file
enum class OptionType { Spin, Check, Button, File };

struct OptionEntry {
  const char* name = "";
  const char* alias = nullptr;  // another spelling setoption takes
  OptionType type = OptionType::Button;
  int64_t defaultValue = 0;  // a spin's number, a check's 1 or 0
  int64_t min = 0, max = 0;  // a spin's range
  const char* unit = "";     // a spin's unit, for the line that refuses a value
  bool uciOnly = false;      // not offered under XBoard's feature option=
  bool keptByReset = false;  // resetOptions leaves it (a button it never presses)
  // the action on a change: a spin's clamped number, a check's 1 or 0, a
  // file's path (empty for none); a button gets neither
  void (*apply)(int64_t number, const std::string& text) = nullptr;
};

std::span<const OptionEntry> optionTable();

// the entry of that name (or alias) for UCI's setoption, or of that name
// among the XBoard options for option; nullptr when there is none
const OptionEntry* findUciOption(const std::string& name);
const OptionEntry* findXboardOption(const std::string& name);

// "option name Hash type spin default 64 min 0 max ...", every entry in order
std::vector<std::string> uciOptionLines();
// " option=\"MultiPV -spin 1 1 256\" ..." for XBoard's entries, in order
std::string xboardOptionFeatures();

// Sets the entry from the value text as typed: a spin and a check read its
// first word, a file the whole text, a button nothing. what names the
// setting in the lines that clamp or refuse it (the option's name, or the
// command's word such as cores).
void setOption(const OptionEntry& entry, const std::string& text, const std::string& what);
// the same for the entry of that name (a command's own option)
void setNamedOption(const char* name, const std::string& text, const std::string& what);

// the console's multipv N: how many best lines the next search gives
void multipvCommand(const std::string& rest);
// the console's elo N (UCI_Elo N with UCI_LimitStrength on) and elo off
void eloCommand(const std::string& rest);
// the clear a running search held back: called by the search thread at its
// end and by the launch of the next search, whichever comes first
void applyPendingHashClear();
// the book move to play instead of a search of the current position, or
// NO_MOVE: the book is off, out of book, or the search is no ordinary one
Move bookMoveForLaunch();
// every option back to its default, as at start-up, but the table's size,
// which the tests and the fuzzer set for themselves
void resetOptions();
