// Transcripts of the clock and of the protocol rules a front end relies on:
// a fixed time per move is that time whatever came before it or beside it,
// a clock below zero is no time, sd holds, a UCI go always gets its
// bestmove but a ponder or infinite search not before ponderhit or stop,
// force and go leave an analysis, memory keeps it going, ping and debug.
// Times are checked with bounds that the fault each case guards against
// would break by far.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine_process.h"

namespace {
using Lines = std::vector<std::string>;
constexpr double LONG_WAIT = 60.0;

double secondsSince(EngineProcess::Clock::time_point start) {
  return std::chrono::duration<double>(EngineProcess::Clock::now() - start).count();
}

// an XBoard or console thinking line: it starts with the depth
bool isThinking(const std::string& line) { return !line.empty() && line[0] >= '0' && line[0] <= '9'; }

int deepestIteration(const Lines& lines) {
  int deepest = 0;
  for (const std::string& line : lines)
    if (isThinking(line)) deepest = std::max(deepest, std::atoi(line.c_str()));
  return deepest;
}

void startXboard(EngineProcess& engine) {
  engine.send("xboard");
  engine.send("protover 2");
  ASSERT_TRUE(engine.waitForPrefix("feature myname=", LONG_WAIT));
}

void startUci(EngineProcess& engine) {
  engine.send("uci");
  ASSERT_TRUE(engine.waitForPrefix("uciok", LONG_WAIT));
}

// sends the lines and returns the seconds from the last of them to the
// first line with the prefix; the lines before it go into skipped
double secondsUntil(EngineProcess& engine, const Lines& input, const std::string& prefix,
                    Lines* skipped = nullptr) {
  for (std::size_t i = 0; i + 1 < input.size(); ++i) engine.send(input[i]);
  const auto start = EngineProcess::Clock::now();
  engine.send(input.back());
  EXPECT_TRUE(engine.waitForPrefix(prefix, LONG_WAIT, skipped)) << "no " << prefix;
  return secondsSince(start);
}

void quitCleanly(EngineProcess& engine) {
  engine.send("quit");
  EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
  EXPECT_EQ(engine.errorOutput(), "");
}
}  // namespace

// The search before a fixed-time search, however long and of whatever kind,
// adds nothing to it: 1 s stays 1 s less the margin.
TEST(ClockTranscripts, FixedTimeIsNotStretchedByTheSearchBefore) {
  {
    EngineProcess engine;
    startUci(engine);
    engine.send("position startpos");
    engine.send("go infinite");
    EXPECT_FALSE(engine.waitForPrefix("bestmove ", 1.5));
    EXPECT_LT(secondsUntil(engine, {"stop"}, "bestmove "), 1.0);
    const double fixed = secondsUntil(engine, {"go movetime 1000"}, "bestmove ");
    EXPECT_GT(fixed, 0.5);
    EXPECT_LT(fixed, 1.5) << "the infinite search was charged as extra time";
    // a depth-limited search stopped after a second, then 100 ms
    engine.send("go depth 40");
    EXPECT_FALSE(engine.waitForPrefix("bestmove ", 1.0));
    EXPECT_LT(secondsUntil(engine, {"stop"}, "bestmove "), 1.0);
    EXPECT_LT(secondsUntil(engine, {"go movetime 100"}, "bestmove "), 0.6);
    quitCleanly(engine);
  }
  {
    // how a user leaves an analysis and lets the engine play
    EngineProcess engine;
    startXboard(engine);
    engine.send("st 1");
    engine.send("force");
    engine.send("analyze");
    EXPECT_FALSE(engine.waitForPrefix("move ", 1.5));
    const double fixed = secondsUntil(engine, {"exit", "go"}, "move ");
    EXPECT_GT(fixed, 0.5);
    EXPECT_LT(fixed, 1.5) << "the analysis was charged as extra time";
    quitCleanly(engine);
  }
}

// Without time commands the engine keeps its own clock; an analysis is no
// time of the game. The console header shows the clock the plan starts from.
TEST(ClockTranscripts, AnalysisIsNotChargedToTheEnginesOwnClock) {
  EngineProcess engine;
  engine.send("level 0 0:16 0");
  engine.send("analyze");
  EXPECT_FALSE(engine.waitForPrefix("move ", 0.5));
  engine.send("exit");
  Lines lines;  // the analysis header has been read already
  secondsUntil(engine, {"go"}, "move ", &lines);
  const auto header = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return startsWith(l, "( tRemain="); });
  ASSERT_NE(header, lines.end());
  EXPECT_EQ(*header, "( tRemain=16, t2thnk=0.25, tExact = false  )");
  quitCleanly(engine);
}

// st without time commands (as chessx plays): every move keeps the margin,
// not only the first; the later ones used to take the whole st
TEST(ClockTranscripts, FixedTimeKeepsItsMarginMoveAfterMove) {
  EngineProcess engine;
  startXboard(engine);
  engine.send("new");
  engine.send("st 0.5");
  std::vector<double> seconds;
  for (int move = 0; move < 4; ++move) seconds.push_back(secondsUntil(engine, {"go"}, "move "));
  for (double s : seconds) EXPECT_GT(s, 0.3);
  // one late reply may be the machine's; every later move used to take 0.5 s
  EXPECT_LT(*std::min_element(seconds.begin() + 1, seconds.end()), 0.5 - 0.025)
      << "no move after the first kept the 50 ms margin";
  quitCleanly(engine);
}

// A large table is in memory before the first search that uses it: the
// first searches after Hash 2048 used to fault its pages in inside their
// fixed time (346 to 620 ms for movetime 100). Both orders of thread count
// and size. The bound is 150 ms, or 50 ms past the slowest of three later
// searches on a machine too loaded to give that: the pages cost the first
// searches that much on top of what the later ones take.
TEST(ClockTranscripts, FixedTimeHoldsRightAfterALargeTable) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer keeps shadow memory for every byte written, four times the table";
#endif
  struct Case {
    bool uci;
    Lines setup;
    std::string go;
  };
  const Case cases[] = {
      {true,
       {"setoption name Threads value 4", "setoption name Hash value 2048", "position startpos", "isready"},
       "go movetime 100"},
      {false, {"memory 2048", "cores 4", "new", "st 0.1", "ping 1"}, "go"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup[0] + ", " + c.setup[1]);
    EngineProcess engine;
    if (c.uci)
      startUci(engine);
    else
      startXboard(engine);
    for (const std::string& line : c.setup) engine.send(line);
    // the engine answers once the table is ready
    ASSERT_TRUE(engine.waitForPrefix(c.uci ? "readyok" : "pong 1", LONG_WAIT));
    std::vector<double> first, later;
    for (int search = 0; search < 6; ++search)
      (search < 3 ? first : later).push_back(secondsUntil(engine, {c.go}, c.uci ? "bestmove " : "move "));
    const double bound = std::max(0.150, *std::max_element(later.begin(), later.end()) + 0.050);
    for (double seconds : first) EXPECT_LT(seconds, bound) << "later searches took at most " << bound - 0.050;
    quitCleanly(engine);
  }
}

// movetime and st are a fixed time per move in either order with a clock;
// a clock below zero (or at zero) is no time: a move at once, at depth 2
TEST(ClockTranscripts, FixedTimeWinsOverTheClockAndAnOverdrawnClockMovesAtOnce) {
  struct Case {
    bool uci;
    Lines input;
    double atLeast, below;
  };
  const Case cases[] = {
      {true, {"position startpos", "go wtime 300 btime 300 movetime 500"}, 0.35, 1.0},
      {true, {"position startpos", "go movetime 500 wtime 300 btime 300 winc 0 binc 0"}, 0.35, 1.0},
      {false, {"new", "st 0.5", "time 1000", "go"}, 0.35, 1.0},
      {false, {"new", "time 10000", "st 0.5", "go"}, 0.35, 1.0},
      {false, {"new", "level 0 5 0", "time -30000", "go"}, 0.0, 0.5},
      {false, {"new", "level 0 5 0", "time 0", "go"}, 0.0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input[c.input.size() - 2] + " / " + c.input.back());
    EngineProcess engine;
    if (c.uci)
      startUci(engine);
    else
      startXboard(engine);
    Lines thinking;
    const double seconds = secondsUntil(engine, c.input, c.uci ? "bestmove " : "move ", &thinking);
    EXPECT_GE(seconds, c.atLeast);
    EXPECT_LT(seconds, c.below);
    if (c.atLeast == 0.0) {
      EXPECT_EQ(deepestIteration(thinking), 2);
    }
    quitCleanly(engine);
  }
}

// sd holds through level, st and perft, and new keeps it
TEST(ClockTranscripts, DepthLimitHoldsUntilTheNextSd) {
  const Lines cases[] = {
      {"sd 2", "level 0 5 0", "go"},
      {"sd 2", "st 1", "go"},
      {"sd 2", "perft 1", "go"},
      {"sd 2", "new", "level 40 5 0", "go"},
  };
  for (const Lines& input : cases) {
    SCOPED_TRACE(input[1]);
    EngineProcess engine;
    startXboard(engine);
    Lines thinking;
    secondsUntil(engine, input, "move ", &thinking);
    EXPECT_EQ(deepestIteration(thinking), 2);
    quitCleanly(engine);
  }
}

// A ponder or infinite search that reaches its node limit keeps its
// bestmove until ponderhit or stop, which then bring it at once.
TEST(UciTranscripts, NodeLimitedPonderSearchWaitsForPonderhitOrStop) {
  struct Case {
    const char* go;
    const char* release;
  };
  const Case cases[] = {
      {"go ponder wtime 10000 btime 10000 nodes 10000", "ponderhit"},
      {"go ponder wtime 10000 btime 10000 nodes 10000", "stop"},
      {"go nodes 10000 infinite", "stop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.go) + ", " + c.release);
    EngineProcess engine;
    startUci(engine);
    engine.send("position startpos moves e2e4 e7e5");
    engine.send(c.go);
    EXPECT_FALSE(engine.waitForPrefix("bestmove ", 0.5)) << "bestmove before " << c.release;
    EXPECT_LT(secondsUntil(engine, {c.release}, "bestmove "), 1.0);
    engine.send("isready");
    Lines after;
    EXPECT_TRUE(engine.waitForPrefix("readyok", LONG_WAIT, &after));
    EXPECT_EQ(countPrefix(after, "bestmove "), 0);
    quitCleanly(engine);
  }
}

// Whatever stops a UCI search, its bestmove comes before the command acts.
TEST(UciTranscripts, ACommandThatStopsTheSearchStillGetsItsBestmove) {
  for (const char* command : {"ucinewgame", "position startpos moves d2d4", "setoption name Hash value 16"}) {
    SCOPED_TRACE(command);
    EngineProcess engine;
    startUci(engine);
    engine.send("position startpos");
    engine.send("go depth 30");
    EXPECT_FALSE(engine.waitForPrefix("bestmove ", 0.3));
    EXPECT_LT(secondsUntil(engine, {command}, "bestmove "), 1.0);
    engine.send("isready");
    Lines after;
    EXPECT_TRUE(engine.waitForPrefix("readyok", LONG_WAIT, &after));
    EXPECT_EQ(countPrefix(after, "bestmove "), 0);
    EXPECT_LT(secondsUntil(engine, {"go depth 2"}, "bestmove "), 1.0);
    quitCleanly(engine);
  }
}

// force and go end an analysis as exit does; new restarts it, go then ends it
TEST(XboardTranscripts, ForceAndGoLeaveAnAnalysis) {
  const Lines cases[] = {
      {"analyze", "force", "go"},
      {"analyze", "new", "go"},
      {"analyze", "go"},
  };
  for (const Lines& input : cases) {
    SCOPED_TRACE(input[1]);
    EngineProcess engine;
    startXboard(engine);
    engine.send("st 0.3");
    Lines before;
    const double seconds = secondsUntil(engine, input, "move ", &before);
    EXPECT_LT(seconds, 1.5);
    EXPECT_EQ(countPrefix(before, "move "), 0);
    // the engine plays on as usual afterwards, and the analysis is over
    engine.send("force");
    engine.send("e7e5");
    EXPECT_LT(secondsUntil(engine, {"go"}, "move "), 1.5);
    quitCleanly(engine);
  }
}

// memory during an analysis resizes and goes on analysing the same board
TEST(XboardTranscripts, MemoryKeepsTheAnalysisGoing) {
  EngineProcess engine;
  startXboard(engine);
  engine.send("analyze");
  const auto deep = [](const std::string& l) { return isThinking(l) && std::atoi(l.c_str()) >= 6; };
  ASSERT_TRUE(engine.waitFor(deep, LONG_WAIT));
  engine.send("memory 16");
  // the analysis starts again from depth 2 and goes on
  const auto again = [](const std::string& l) { return isThinking(l) && std::atoi(l.c_str()) == 2; };
  EXPECT_TRUE(engine.waitFor(again, 2.0)) << "the analysis stopped";
  EXPECT_TRUE(engine.waitFor(deep, LONG_WAIT)) << "the analysis stopped";
  engine.send("exit");
  engine.send("fen");
  Lines after;
  EXPECT_TRUE(
      engine.waitForPrefix("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", LONG_WAIT, &after));
  EXPECT_EQ(countPrefix(after, "move "), 0);
  quitCleanly(engine);
}

// pong N once every command before the ping is done: at once when idle,
// analysing or pondering; after the move when thinking on its own move
TEST(ProtocolTranscripts, PongComesOnceTheCommandsBeforeAreDone) {
  struct Case {
    const char* what;
    bool uci;
    Lines input;      // ends with ping 7, perhaps followed by more
    bool movesFirst;  // the move comes before the pong
    Lines finish;     // what ends the search after the pong
  };
  const Case cases[] = {
      {"idle", false, {"ping 7"}, false, {}},
      {"thinking", false, {"st 0.3", "go", "ping 7"}, true, {}},
      {"thinking, then told to move", false, {"st 30", "go", "ping 7", "?"}, true, {}},
      {"thinking, then forced", false, {"st 30", "go", "ping 7", "force"}, false, {}},
      {"analysing", false, {"analyze", "ping 7"}, false, {"exit"}},
      {"UCI thinking", true, {"position startpos", "go movetime 300", "ping 7"}, true, {}},
      {"pondering",
       true,
       {"position startpos moves e2e4", "go ponder wtime 9000 btime 9000", "ping 7"},
       false,
       {"stop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineProcess engine;
    if (c.uci)
      startUci(engine);
    else
      startXboard(engine);
    for (const std::string& line : c.input) engine.send(line);
    Lines before;
    ASSERT_TRUE(engine.waitForPrefix("pong 7", 5.0, &before));
    EXPECT_EQ(countPrefix(before, "move ") + countPrefix(before, "bestmove "), c.movesFirst ? 1 : 0);
    for (const std::string& line : c.finish) engine.send(line);
    if (c.uci) {
      engine.send("isready");
      Lines rest;
      EXPECT_TRUE(engine.waitForPrefix("readyok", LONG_WAIT, &rest));
      EXPECT_EQ(countPrefix(before, "bestmove ") + countPrefix(rest, "bestmove "), 1);
    }
    quitCleanly(engine);
  }
}

// cutechess-cli sends debug on at every start: no word in reply
TEST(ProtocolTranscripts, DebugOnAndOffAreTakenSilently) {
  EngineProcess engine;
  startUci(engine);
  engine.send("debug on");
  engine.send("debug off");
  engine.send("isready");
  const auto line = engine.readLine(LONG_WAIT);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "readyok");
  quitCleanly(engine);
}
