/*
 * Sends whole lines to stdout or, during a capture, to a list in memory, with one mutex guarding
 * that choice, and turns doubles into text by a shared format.
 */
#include "textout.h"

#include <cstdio>
#include <mutex>
#include <sstream>

namespace {
RealFormat format = RealFormat::General;
std::mutex outputLock;
bool capturing = false;
std::vector<std::string> capturedLines;
}  // namespace

const RealFormat& realFormat = format;

void writeLine(const std::string& line) {
  std::lock_guard<std::mutex> guard(outputLock);
  if (capturing) {
    capturedLines.push_back(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void setRealFormat(RealFormat chosen) { format = chosen; }

std::string formatReal(double value) {
  // A fresh stream already has the General format, so that case needs no branch: 3.0 becomes 3,
  // 3.0000 or 3.0.
  std::ostringstream text;
  if (realFormat == RealFormat::Fixed4) {
    text.setf(std::ios::fixed, std::ios::floatfield);
    text.precision(4);
  } else if (realFormat == RealFormat::Fixed1) {
    text.setf(std::ios::fixed, std::ios::floatfield);
    text.precision(1);
  }
  text << value;
  return text.str();
}

void startCapture() {
  std::lock_guard<std::mutex> guard(outputLock);
  capturedLines.clear();
  capturing = true;
}

std::vector<std::string> stopCapture() {
  std::lock_guard<std::mutex> guard(outputLock);
  capturing = false;
  std::vector<std::string> lines;
  // The swap also empties the shared list, so a second stop without a new start returns no lines.
  lines.swap(capturedLines);
  return lines;
}
