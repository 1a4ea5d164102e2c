/*
 * Splits command text into words and reads numbers from it without reporting errors. The splitter
 * hands back one word and the unread remainder, which a caller can feed in again for the next
 * word. The number readers share one scan over blanks and sign, then stop at the first character
 * that does not fit, so "12abc" reads as 12.
 */
#include "frontend/words.h"

#include <cctype>
#include <cstdlib>
#include <limits>

namespace {
constexpr const char* DELIMITERS = " ;,\t\r\n";

// The length 6 leaves out the terminating NUL, so a NUL in the text counts as part of a word.
bool isDelimiter(char c) { return std::char_traits<char>::find(DELIMITERS, 6, c) != nullptr; }

// the digits of a lenient number: blanks, optional sign, digits
std::size_t skipToNumber(const std::string& text, bool& negative) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  negative = false;
  // A sign must touch its digits: "- 5" stops at the blank and reads as 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  return i;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

void splitFirstWord(const std::string& source, std::string& word, std::string& rest) {
  std::size_t start = 0;
  while (start < source.size() && isDelimiter(source[start])) ++start;
  // Delimiters alone come back unchanged in rest, so a loop must end on the empty word, not on an
  // empty rest.
  if (start == source.size()) {
    word.clear();
    rest = source;
    return;
  }
  std::size_t end = start;
  while (end < source.size() && !isDelimiter(source[end])) ++end;
  // word is written while source is still needed: rest may be the same string as source, word may
  // not.
  word = source.substr(start, end - start);
  rest = source.substr(end);
}

int64_t readInteger(const std::string& text) {
  bool negative;
  std::size_t i = skipToNumber(text, negative);
  constexpr int64_t LIMIT = std::numeric_limits<int64_t>::max();
  int64_t value = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    const int digit = text[i] - '0';
    // Tests before multiplying, so nothing overflows; once at LIMIT the value stays there.
    // Negating LIMIT also fits.
    value = value > (LIMIT - digit) / 10 ? LIMIT : value * 10 + digit;
  }
  return negative ? -value : value;
}

int32_t readInt32(const std::string& text) {
  const int64_t value = readInteger(text);
  constexpr int64_t LOW = std::numeric_limits<int32_t>::min();
  constexpr int64_t HIGH = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value < LOW ? LOW : value > HIGH ? HIGH : value);
}

// decimal notation only: "inf", "nan" and hexadecimal floats, which the C
// library would take, read as no number, so no clock ever holds a NaN
double readReal(const std::string& text) {
  bool negative;
  const std::size_t begin = skipToNumber(text, negative);
  std::size_t i = begin;
  while (i < text.size() && isDigit(text[i])) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i;
  }
  // A lone point is no number, but "5." and ".5" are.
  if (i == begin || (i == begin + 1 && text[begin] == '.')) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent counts only with digits behind it: "2e+" reads as 2.
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      i = j;
    }
  }
  const double value = std::strtod(text.substr(begin, i - begin).c_str(), nullptr);
  return negative ? -value : value;
}

bool hasNumber(const std::string& text) {
  bool negative;
  std::size_t i = skipToNumber(text, negative);
  if (i < text.size() && text[i] == '.') ++i;
  return i < text.size() && isDigit(text[i]);
}

std::string stripLeadingBlanks(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : text.substr(start);
}
