// Commands that look at the engine's own workings: perft, eval and setvalue.
// perft and eval do nothing while a search runs; setvalue stops it.
#pragma once

#include <string>

void perftCommand(const std::string& rest);
void evalCommand(const std::string& rest);
// stores a tuning value by name, then resets the engine like new
void setvalueCommand(const std::string& rest);
