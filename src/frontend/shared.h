// What both protocols and the console share: the engine's name and the one
// line for the user in the form the current protocol allows.
#pragma once

#include <string>

// the name front ends show, in UCI's id line and XBoard's feature line
inline constexpr const char* ENGINE_NAME = "Tarvik v.075";

// "telluser" under XBoard, "info string" under UCI, the bare text in console mode
void tellUser(const std::string& text);
// the same for a failure the XBoard user must see ("tellusererror")
void tellUserError(const std::string& text);
