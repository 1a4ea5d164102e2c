// FEN in and out. A FEN is parsed into a scratch copy of the position and
// committed only when it is complete and describes a position fit to search.
#pragma once

#include <string>

bool setPosition(const std::string& fen);
bool parseFen(const std::string& text);
bool rebuildPieceLists();
std::string fenString();
