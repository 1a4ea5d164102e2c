// The console loop: start-up, the word splitter, the command table and its
// dispatch, the typed-move path and the engine reset.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>

struct CommandEntry {
  const char* keyword;
  void (*handler)(const std::string& rest);
};
constexpr int COMMAND_COUNT = 43;
using CommandTable = std::array<CommandEntry, COMMAND_COUNT>;
extern const CommandTable commandTable;

void splitFirstWord(const std::string& source, std::string& word, std::string& rest);
bool dispatchCommand(const std::string& line);
bool isMoveText(const std::string& line);
void resetEngine();
void startUp();
// reads and handles lines until quit or end of input; returns the exit status
int runConsole(std::istream& in);
// handles one line as the loop does (dispatch, typed move, messages)
void handleLine(const std::string& line);

// lenient numbers: leading white space, optional sign, digits; no number is 0
int64_t readInteger(const std::string& text);
// the same, saturated to the 32-bit range the settings hold
int32_t readInt32(const std::string& text);
double readReal(const std::string& text);
// true when a lenient read finds digits at all (so 0 means zero, not junk)
bool hasNumber(const std::string& text);
std::string stripLeadingBlanks(const std::string& text);  // spaces and tabs only
