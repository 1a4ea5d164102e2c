// The one way text leaves the engine: whole lines, written with one call and
// flushed, so the main thread and the search thread never interleave. Tests
// may capture the lines instead.
#pragma once

#include <string>
#include <vector>

void writeLine(const std::string& line);

// The console's sticky floating-point format: the stream default (six
// significant digits), then fixed with 4 or 1 decimals once switched.
enum class RealFormat { General, Fixed4, Fixed1 };
extern const RealFormat& realFormat;
void setRealFormat(RealFormat format);
std::string formatReal(double value);

// capture for tests: while on, lines are kept instead of printed
void startCapture();
std::vector<std::string> stopCapture();
