// Command-line arguments: -h or --help, --version and bench [depth]. Without
// arguments the program goes straight to the console loop (main.cpp).
#include "frontend/cmdline.h"

#include <cstdio>
#include <string>

#include "frontend/benchrun.h"
#include "frontend/console.h"
#include "frontend/game.h"
#include "textout.h"

#ifndef TARVIK_VERSION
// The build must pass a quoted string, since engineVersion returns it as a const char*.
#define TARVIK_VERSION "unknown"
#endif

namespace {
constexpr int EXIT_BAD_ARGUMENT = 2;
// readDepth takes at most two characters, so a limit above 99 needs its length test changed too.
constexpr int MAX_BENCH_DEPTH = 99;

// The default depth and the number of games are written out by hand and must follow
// BENCH_DEFAULT_DEPTH and benchPositions.
const char* const HELP_TEXT =
    "usage: tarvik [-h | --help | --version | bench [depth]]\n"
    "\n"
    "Tarvik is a chess engine for the console. Started without arguments it reads\n"
    "commands on standard input, one a line, and answers on standard output:\n"
    "  xboard, protover 2      the XBoard protocol (xboard, polyglot)\n"
    "  uci                     the Universal Chess Interface (UCI front ends)\n"
    "  anything else           console mode, for a person: moves such as e2e4,\n"
    "                          and new, go, sd 8, st 5, setboard FEN, fen, eval,\n"
    "                          perft 5, quit\n"
    "\n"
    "Options:\n"
    "  -h, --help              this text\n"
    "  --version               the version\n"
    "  bench [depth]           searches twelve middle games to depth (default 9)\n"
    "                          and ends with \"Bench: <nodes>\" and then\n"
    "                          \"<nodes> nodes <nps> nps\"\n"
    "\n"
    "Everything else is set by commands; see the manual page tarvik(6).";

int badArgument(const std::string& text) {
  std::fprintf(stderr, "tarvik: %s (tarvik --help lists the arguments)\n", text.c_str());
  return EXIT_BAD_ARGUMENT;
}

// a depth is digits only, 1 to MAX_BENCH_DEPTH
bool readDepth(const std::string& text, int& depth) {
  // The text is checked before std::stoi, which throws on "abc" and would accept a sign or leading
  // blanks. "07" passes as 7, "100" fails on length, and "0" gets through here but fails the range
  // test below.
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  depth = std::stoi(text);
  return depth >= 1 && depth <= MAX_BENCH_DEPTH;
}
}  // namespace

const char* engineVersion() { return TARVIK_VERSION; }

// argc counts the program name, so argc == 2 means one argument. A known word with too many
// arguments fails its count test and falls through to the errors at the end.
int runCommandLine(int argc, const char* const* argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if ((first == "--help" || first == "-h") && argc == 2) {
    writeLine(HELP_TEXT);
    return 0;
  }
  if (first == "--version" && argc == 2) {
    writeLine(std::string("tarvik ") + engineVersion());
    return 0;
  }
  if (first == "bench" && argc <= 3) {
    int depth = BENCH_DEFAULT_DEPTH;
    // With no depth given, readDepth is not called and the default stands. A bad depth returns
    // before startUp runs.
    if (argc == 3 && !readDepth(argv[2], depth))
      return badArgument("bench needs a depth from 1 to " + std::to_string(MAX_BENCH_DEPTH) + ", not '" +
                         argv[2] + "'");
    startUp();
    runBench(depth);
    return 0;
  }
  // A known word gets here only with extra arguments, as in "--version x", where argc is 3.
  if (first == "--help" || first == "-h" || first == "--version" || first == "bench")
    return badArgument("too many arguments after " + first);
  return badArgument("unknown argument '" + first + "'");
}
