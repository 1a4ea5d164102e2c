// UCI handlers: identification, the Hash option, position with its move
// list, go with its parameters, and ponderhit.
#pragma once

#include <string>

void uciCommand(const std::string& rest);
void isreadyCommand(const std::string& rest);
void setoptionCommand(const std::string& rest);
void positionCommand(const std::string& rest);
void uciGoCommand(const std::string& rest);
void ponderhitCommand(const std::string& rest);
// plays a delimited move list; returns the number of moves played and the
// first refused word in refused (empty when all were played)
int playMoveList(const std::string& moves, std::string& refused);
void parseGoParameters(const std::string& rest);
