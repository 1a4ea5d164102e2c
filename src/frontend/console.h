// The console loop: start-up, the word splitter, the command table and its
// dispatch, the typed-move path and the engine reset.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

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
double readReal(const std::string& text);
std::string stripLeadingBlanks(const std::string& text);  // spaces and tabs only
