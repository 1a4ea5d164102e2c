// The words and numbers of a command line: the word splitter every handler
// uses and the lenient number readers.
#pragma once

#include <cstdint>
#include <string>

// an empty source gives an empty word and rest, so that loops which split
// word by word always come to an end
void splitFirstWord(const std::string& source, std::string& word, std::string& rest);

// lenient numbers: leading white space, optional sign, digits; no number is 0
int64_t readInteger(const std::string& text);
// the same, saturated to the 32-bit range the settings hold
int32_t readInt32(const std::string& text);
double readReal(const std::string& text);
// true when a lenient read finds digits at all (so 0 means zero, not junk)
bool hasNumber(const std::string& text);
std::string stripLeadingBlanks(const std::string& text);  // spaces and tabs only
