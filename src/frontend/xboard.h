// XBoard handlers and the game commands both protocols share (new, ?, quit).
// Settings change only while no search runs; the commands that would change
// them during a search are refused or stop the search first.
#pragma once

#include <string>

void newCommand(const std::string& rest);
void setboardCommand(const std::string& rest);
void quitCommand(const std::string& rest);
void xboardGoCommand(const std::string& rest);
void levelCommand(const std::string& rest);
void forceCommand(const std::string& rest);
void snCommand(const std::string& rest);
void stCommand(const std::string& rest);
void sdCommand(const std::string& rest);
void protoverCommand(const std::string& rest);
// ? and stop: the running search stops and gives its move; ? leaves a
// ponder search, which has none to give yet, and stop ends it without one
void moveNowCommand(const std::string& rest);
void stopCommand(const std::string& rest);
void resultCommand(const std::string& rest);
void timeCommand(const std::string& rest);
void fenCommand(const std::string& rest);
void xboardCommand(const std::string& rest);
void memoryCommand(const std::string& rest);
// cores N: the search threads of the next search
void coresCommand(const std::string& rest);
void exitCommand(const std::string& rest);
// hard and easy: pondering after the engine's own move on or off
void hardCommand(const std::string& rest);
void easyCommand(const std::string& rest);
// . in analysis: "stat01: <centiseconds> <nodes> <depth> <moves left> <moves total>"
void statusCommand(const std::string& rest);
// hint: "Hint: MOVE", the reply the engine ponders on, while it ponders
void hintCommand(const std::string& rest);
void pingCommand(const std::string& rest);
void debugCommand(const std::string& rest);
void ignoredCommand(const std::string& rest);
// the engine options the extra feature line offers
void optionCommand(const std::string& rest);
// take back the last move of the game board (undo) or the last two (remove)
void variantCommand(const std::string& rest);
void undoCommand(const std::string& rest);
void removeCommand(const std::string& rest);
