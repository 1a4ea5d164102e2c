#include "frontend/shared.h"

#include "flags.h"
#include "textout.h"

void tellUser(const std::string& text) {
  if (uciMode) {
    writeLine("info string " + text);
  } else if (xboardMode) {
    writeLine("telluser " + text);
  } else {
    writeLine(text);
  }
}

void tellUserError(const std::string& text) {
  if (uciMode) {
    writeLine("info string " + text);
  } else if (xboardMode) {
    writeLine("tellusererror " + text);
  } else {
    writeLine(text);
  }
}
