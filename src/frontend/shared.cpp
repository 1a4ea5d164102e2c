#include "frontend/shared.h"

#include "flags.h"
#include "textout.h"

namespace {
// the mode is read once, so the line has one protocol's form
void tellAs(const char* xboardPrefix, const std::string& text) {
  const bool uci = uciMode, xboard = xboardMode;
  if (uci)
    writeLine("info string " + text);
  else if (xboard)
    writeLine(xboardPrefix + text);
  else
    writeLine(text);
}
}  // namespace

void tellUser(const std::string& text) { tellAs("telluser ", text); }

void tellUserError(const std::string& text) { tellAs("tellusererror ", text); }
