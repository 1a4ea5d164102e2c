// Small helpers over printed lines, shared by the in-process and the
// end-to-end tests.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

inline bool startsWith(const std::string& line, const std::string& prefix) {
  return line.rfind(prefix, 0) == 0;
}

inline int countPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return startsWith(l, prefix); }));
}
