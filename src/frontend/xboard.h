// XBoard handlers and the game commands both protocols share.
#pragma once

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
// one line of a table-size refusal, in the form the current protocol allows
void tellUser(const std::string& text);
