// XBoard handlers and the game commands both protocols share.
#pragma once

#include <cstdint>
#include <string>

void newCommand(const std::string& rest);
void setboardCommand(const std::string& rest);
void quitCommand(const std::string& rest);
void goCommand(const std::string& rest);
void levelCommand(const std::string& rest);
void forceCommand(const std::string& rest);
void snCommand(const std::string& rest);
void stCommand(const std::string& rest);
void sdCommand(const std::string& rest);
void protoverCommand(const std::string& rest);
void moveNowCommand(const std::string& rest);  // ? and stop
void resultCommand(const std::string& rest);
void timeCommand(const std::string& rest);
void fenCommand(const std::string& rest);
void xboardCommand(const std::string& rest);
void memoryCommand(const std::string& rest);
void exitCommand(const std::string& rest);
void ignoredCommand(const std::string& rest);
// take back the last move of the game board (undo) or the last two (remove)
void undoCommand(const std::string& rest);
void removeCommand(const std::string& rest);
// one line for the user in the form the current protocol allows: "telluser"
// under XBoard, "info string" under UCI, the bare text in console mode
void tellUser(const std::string& text);
// the same for a failure the XBoard user must see ("tellusererror")
void tellUserError(const std::string& text);
// stops a running search before the board or the table changes under it;
// the stopped search still reports its move
void stopBeforeChange();
// resizes the table, refusing sizes outside 0..MAX_HASH_MB with one line
void resizeTableCommand(int64_t megabytes);
