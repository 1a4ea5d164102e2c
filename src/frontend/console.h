// The console loop: the command table and its dispatch, the typed-move path
// and the reading of standard input until quit or its end.
#pragma once

#include <array>
#include <istream>
#include <string>

struct CommandEntry {
  const char* keyword;
  void (*handler)(const std::string& rest);
};
constexpr int COMMAND_COUNT = 52;
using CommandTable = std::array<CommandEntry, COMMAND_COUNT>;
extern const CommandTable commandTable;

bool dispatchCommand(const std::string& line);
bool isMoveText(const std::string& line);
// reads and handles lines until quit or end of input; returns the exit status
int runConsole(std::istream& in);
// handles one line as the loop does (dispatch, typed move, messages)
void handleLine(const std::string& line);
