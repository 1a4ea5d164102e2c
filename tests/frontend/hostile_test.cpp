// Transcripts a hostile front end found faults with: increment-only clocks,
// a UCI go without limits at end of input, take-backs, an analysis that
// follows the board, printed variations with illegal moves, protocol
// switches during a search, and numbers past their range.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine_process.h"

namespace {
using Lines = std::vector<std::string>;
// An upper bound for waits that should succeed. They return as soon as the line or the exit
// arrives, so only a failing test spends the whole minute.
constexpr double LONG_WAIT = 60.0;
const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

double secondsSince(EngineProcess::Clock::time_point start) {
  return std::chrono::duration<double>(EngineProcess::Clock::now() - start).count();
}

// Eight ranks are separated by exactly seven slashes. Feature lines are ruled out by their prefix,
// whatever their slash count.
bool isFen(const std::string& line) {
  return std::count(line.begin(), line.end(), '/') == 7 && !startsWith(line, "feature");
}

// the next line that is a FEN (the answer to `fen`), skipping thinking lines
std::string nextFen(EngineProcess& engine) {
  const auto line = engine.waitFor(isFen, LONG_WAIT);
  return line ? *line : "(no fen)";
}

// Splits at any run of white space, so the padded columns of a thinking line give no empty fields.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Each move gets a space in front, so the result can be appended directly to "moves"; an empty
// list gives an empty string.
std::string joined(const std::vector<std::string>& moves) {
  std::string text;
  for (const std::string& m : moves) text += " " + m;
  return text;
}

// the moves after " pv " of a UCI thinking line
std::vector<std::string> pvMoves(const std::string& line) {
  const std::size_t at = line.find(" pv ");
  // The spaces on both sides keep the search from matching inside a longer word such as "multipv".
  // The 4 skips the marker itself.
  return at == std::string::npos ? std::vector<std::string>{} : words(line.substr(at + 4));
}

// Waits for no reply: the feature lines stay in the pipe, and later reads skip or collect them.
void startXboard(EngineProcess& engine) {
  engine.send("xboard");
  engine.send("protover 2");
  engine.send("new");
}
}  // namespace

// The base time is zero in each level line, so the increment and the time command are all the
// engine has to go by. XBoard's time command counts centiseconds: "time 1000" is 10 seconds, and
// the move must come within a quarter of that, 2.5 seconds.
TEST(HostileFrontEnd, IncrementOnlyClocksSpendAShareNotTheClock) {
  struct Case {
    const char* level;
    const char* time;
    double clockSeconds;
  };
  const Case cases[] = {
      {"level 0 0 5", "time 1000", 10.0},
      {"level 0 0:00 2", "time 500", 5.0},
      {"level 40 0 5", "time 1000", 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EngineProcess engine;
    startXboard(engine);
    engine.send(c.level);
    engine.send(c.time);
    engine.send("otim 1000");
    // Taken before the go is sent, so the measured time includes the trip through both pipes.
    const auto start = EngineProcess::Clock::now();
    engine.send("go");
    ASSERT_TRUE(engine.waitForPrefix("move ", LONG_WAIT));
    EXPECT_LT(secondsSince(start), c.clockSeconds / 4);
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
  }
}

// The node or depth limit of the first search must not carry over to the bare go. If it did, the
// second search would soon end by itself and its bestmove would arrive within the half second.
TEST(HostileFrontEnd, GoWithoutLimitsAfterALimitedGoEndsAtEndOfInput) {
  for (const char* limited : {"go nodes 1000", "go depth 3"}) {
    SCOPED_TRACE(limited);
    EngineProcess engine;
    engine.send("uci");
    engine.send("position startpos");
    engine.send(limited);
    ASSERT_TRUE(engine.waitForPrefix("bestmove ", LONG_WAIT));
    engine.send("go");
    // This wait is meant to run out, so each pass costs half a second here.
    EXPECT_FALSE(engine.waitForPrefix("bestmove ", 0.5)) << "a go without limits runs until told";
    // No stop or quit is sent: the end of the input alone has to end the search, with one
    // bestmove, and then the process with status 0.
    engine.closeInput();
    const Lines rest = engine.readAll(LONG_WAIT);
    EXPECT_EQ(countPrefix(rest, "bestmove "), 1);
    EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
  }
}

// The remove has to take back the engine's reply together with e2e4. Were only one move undone,
// the FEN would differ from the start and d2d4 would come with the wrong side to move.
TEST(HostileFrontEnd, RemoveTakesBackBothMovesBeforeTheNextOne) {
  EngineProcess engine;
  startXboard(engine);
  // A fixed depth keeps the replies short.
  engine.send("sd 4");
  engine.send("e2e4");
  ASSERT_TRUE(engine.waitForPrefix("move ", LONG_WAIT));
  engine.send("remove");
  engine.send("fen");
  EXPECT_EQ(nextFen(engine), START);
  engine.send("d2d4");
  Lines seen;
  const auto reply = engine.waitForPrefix("move ", LONG_WAIT, &seen);
  ASSERT_TRUE(reply);
  // the reply was played on the board of 1.d4: undo in force mode shows it
  engine.send("force");
  // Takes back one move, the engine's reply, so 1.d4 remains on the board with Black to move.
  engine.send("undo");
  engine.send("fen");
  EXPECT_EQ(nextFen(engine), "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1");
  engine.send("quit");
  // After quit the output closes, which ends the read; what is left is added to the lines seen
  // before the reply and checked with them.
  for (const std::string& line : engine.readAll(LONG_WAIT)) seen.push_back(line);
  EXPECT_EQ(countPrefix(seen, "tellusererror"), 0);
  EXPECT_EQ(countPrefix(seen, "Illegal move"), 0);
  EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
}

// The whole FEN is compared, so castling rights, the en passant square and the counters must come
// back along with the pieces.
TEST(HostileFrontEnd, UndoGivesBackTheSameFen) {
  struct Case {
    const char* what;
    const char* setup;  // a setboard line, or empty for the initial position
    Lines moves;
    int undos;  // undo lines, or -1 for one remove
  };
  const Case cases[] = {
      {"castling king side", "setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 10", {"e1g1"}, 1},
      {"castling queen side", "setboard r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 10", {"e8c8"}, 1},
      {"en passant", "setboard rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", {"e5f6"}, 1},
      {"promotion with a capture", "setboard 8/1P4k1/8/8/8/8/5Kp1/7R b - - 0 1", {"g2h1q"}, 1},
      {"promotion to a knight", "setboard 8/1P4k1/8/8/8/8/5Kp1/7R w - - 0 1", {"b7b8n"}, 1},
      {"a game of captures, all taken back", "", {"e2e4", "d7d5", "e4d5", "d8d5", "b1c3"}, 5},
      {"remove takes two", "", {"g1f3", "g8f6"}, -1},
      {"nothing to take back", "", {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineProcess engine;
    startXboard(engine);
    // In force mode the engine makes no moves of its own, so the test supplies those of both
    // sides.
    engine.send("force");
    if (*c.setup) engine.send(c.setup);
    engine.send("fen");
    const std::string before = nextFen(engine);
    for (const std::string& move : c.moves) engine.send(move);
    engine.send("fen");
    const std::string after = nextFen(engine);
    // The case without moves has the same FEN before and after, so only the others must show a
    // change.
    if (!c.moves.empty()) {
      EXPECT_NE(after, before);
    }
    // A count of -1 sends one remove and skips the loop below.
    if (c.undos < 0) engine.send("remove");
    for (int i = 0; i < c.undos; ++i) engine.send("undo");
    engine.send("fen");
    EXPECT_EQ(nextFen(engine), before);
    // the game goes on from there as before
    for (const std::string& move : c.moves) engine.send(move);
    engine.send("quit");
    const Lines rest = engine.readAll(LONG_WAIT);
    // Replaying the moves catches damage that the FEN would not show, such as a legal move being
    // refused after the undo.
    EXPECT_EQ(countPrefix(rest, "Illegal move"), 0);
    EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
  }
}

TEST(HostileFrontEnd, AnalysisFollowsTheBoard) {
  struct Case {
    const char* what;
    Lines changes;
    Lines replies;  // the lines other than thinking the changes get
    std::string fen;
  };
  const Case cases[] = {
      {"moves and undo",
       {"e2e4", "e7e5", "undo"},
       {},
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
      {"remove",
       {"e2e4", "e7e5", "g1f3", "remove"},
       {},
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
      {"setboard", {"setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"}, {}, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"},
      {"new", {"e2e4", "new"}, {}, START},
      {"illegal ones are refused",
       {"e2e5", "setboard nonsense", "e2e4"},
       {"Illegal move", "Illegal position"},
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineProcess engine;
    startXboard(engine);
    engine.send("analyze");
    for (const std::string& change : c.changes) {
      engine.send(change);
      // Gives the analysis time to start on the changed board, so that the next change arrives
      // while it is searching.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    engine.send("exit");
    engine.send("fen");
    EXPECT_EQ(nextFen(engine), c.fen);
    engine.send("quit");
    // A copy of the lines read up to the FEN answer. Those that follow are left to readAll below,
    // which must find no move there.
    Lines output = engine.transcript();
    // Drops thinking lines, which start with a digit, as well as the build line, features and
    // FENs. What remains must equal the expected replies in number and order, so a stray line
    // fails the case too.
    std::erase_if(output, [](const std::string& l) {
      return (!l.empty() && l[0] >= '0' && l[0] <= '9' && !isFen(l)) || startsWith(l, "( build") ||
             startsWith(l, "feature") || isFen(l);
    });
    EXPECT_EQ(output, c.replies);
    EXPECT_EQ(countPrefix(engine.readAll(LONG_WAIT), "move "), 0);
    EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
  }
}

// each variation printed is played through `position ... moves`, which
// reports the first move it refuses
TEST(HostileFrontEnd, PrintedVariationsHoldOnlyLegalMoves) {
  struct Case {
    const char* fen;
    int depth;
  };
  // a king capture of a guarded pawn at the horizon, each seen in a
  // printed variation before
  const Case cases[] = {
      {"5K2/2q3p1/p3p3/8/P2pkq2/8/8/8 w - - 6 82", 2}, {"5q2/K6P/1p6/1q4p1/b4k2/8/8/8 w - - 0 40", 2},
      {"8/2q5/5p2/2P3K1/rk6/3p4/8/5q2 w - - 0 40", 2}, {"4q3/7K/6P1/3k4/1b2p3/8/2p5/5r2 w - - 0 40", 3},
      {"1r6/1p6/r1P1K3/7p/8/k7/8/3q4 w - - 0 40", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    EngineProcess engine;
    engine.send("uci");
    engine.send(std::string("position fen ") + c.fen);
    engine.send("go depth " + std::to_string(c.depth));
    Lines thinking;
    // Keeps the lines printed before bestmove, since they carry the variations to be replayed.
    const auto best = engine.waitForPrefix("bestmove ", LONG_WAIT, &thinking);
    ASSERT_TRUE(best);
    std::vector<std::vector<std::string>> lines;
    for (const std::string& line : thinking)
      if (startsWith(line, "info depth ")) lines.push_back(pvMoves(line));
    // The 9 is the length of "bestmove ". From "bestmove e2e4 ponder e7e5" the words are e2e4,
    // ponder and e7e5, so three words mean there is a ponder move, at index 2. The two moves form
    // one more variation to check.
    std::vector<std::string> bestWords = words(best->substr(9));
    std::vector<std::string> bestLine = {bestWords[0]};
    if (bestWords.size() == 3) bestLine.push_back(bestWords[2]);
    lines.push_back(bestLine);
    for (const auto& moves : lines) {
      SCOPED_TRACE(joined(moves));
      engine.send(std::string("position fen ") + c.fen + " moves" + joined(moves));
      // Serves as a barrier: any complaint about this variation is printed before readyok, so it
      // is counted for the right one.
      engine.send("isready");
      Lines replies;
      ASSERT_TRUE(engine.waitForPrefix("readyok", LONG_WAIT, &replies));
      EXPECT_EQ(countPrefix(replies, "info string illegal move"), 0);
    }
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
  }
}

// The search prints while the commands switch the protocol under it. Each thinking line must keep
// to one format from start to end, whichever protocol was in force when it was printed.
TEST(HostileFrontEnd, ProtocolSwitchesNeverMixFormatsInALine) {
  EngineProcess engine;
  engine.send("uci");
  engine.send("position startpos");
  engine.send("go infinite");
  Lines output;
  for (int i = 0; i < 20000; ++i) {
    engine.send("xboard");
    engine.send("uci");
    // read along, so that neither pipe fills up while the other side waits
    if (i % 100 == 99)
      while (auto line = engine.readLine(0.02)) output.push_back(*line);
  }
  engine.send("stop");
  engine.send("quit");
  for (const std::string& line : engine.readAll(LONG_WAIT)) output.push_back(line);
  EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
  // Matches moves in coordinates, such as e2e4 or e7e8q. UCI variations consist of these alone,
  // and XBoard columns must hold none.
  const std::regex coordinates("[a-h][1-8][a-h][1-8][qnrb]?");
  int uciLines = 0, columnLines = 0;
  for (const std::string& line : output) {
    if (startsWith(line, "info depth ")) {
      ++uciLines;
      for (const std::string& move : pvMoves(line)) EXPECT_TRUE(std::regex_match(move, coordinates)) << line;
    } else if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
      ++columnLines;
      const std::vector<std::string> fields = words(line);
      // Depth, score, time and nodes fill the first four columns, so the moves start at index 4.
      for (std::size_t i = 4; i < fields.size(); ++i)
        EXPECT_FALSE(std::regex_match(fields[i], coordinates)) << line;
    }
  }
  // Without a single thinking line the loop above would pass with nothing checked.
  EXPECT_GT(uciLines + columnLines, 0);
  // There was one go, so the many switches must neither lose its bestmove nor repeat it.
  EXPECT_EQ(countPrefix(output, "bestmove "), 1);
}

// A Ctrl-Z byte (0x1A) is a byte like any other: Windows reading its input
// as text took it for the end of the input, and the engine exited. Alone,
// inside a line, in either protocol and during a search, it is an unknown
// command and the engine goes on; a line ending in CR LF is the same line.
TEST(HostileFrontEnd, CtrlZIsAnUnknownCommandNotTheEndOfInput) {
  const std::string ctrlZ = "\x1a";
  struct Case {
    const char* what;
    Lines input;
    Lines replies;  // the lines that must come, in order, the thinking left out
  } cases[] = {
      {"UCI", {"uci", ctrlZ, "isready", "fen"}, {"uciok", "Unknown command: " + ctrlZ, "readyok", START}},
      {"inside a line, with CR LF",
       {"e2e4" + ctrlZ + "e7e5", "fen\r"},
       {"Unknown command: e2e4" + ctrlZ + "e7e5", START}},
      {"XBoard",
       {"xboard", "protover 2", ctrlZ, "e2e4" + ctrlZ + "e7e5", "ping 3"},
       {"Unknown command: " + ctrlZ, "Unknown command: e2e4" + ctrlZ + "e7e5", "pong 3"}},
      {"during go infinite",
       {"uci", "position startpos", "go infinite", ctrlZ, "isready\r", "stop", "isready"},
       {"uciok", "Unknown command: " + ctrlZ, "readyok", "bestmove ", "readyok"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineProcess engine;
    for (const std::string& line : c.input) engine.send(line);
    for (const std::string& reply : c.replies) {
      // a bestmove is matched by its start, every other reply whole
      const auto line = engine.waitFor(
          [&](const std::string& l) { return reply == "bestmove " ? startsWith(l, reply) : l == reply; },
          LONG_WAIT);
      if (!line) {
        ADD_FAILURE() << "no " << reply;
        break;
      }
    }
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
  }
}

// A book file is set at once whatever its size: a gigabyte of zero bytes
// (sorted, so a book without the position) was read whole on the input
// thread, 3.2 s and 2.1 GB, and an isready sent during go infinite waited
// for it. Sparse, the file costs the test no disk.
TEST(HostileFrontEnd, GigabyteBookIsSetAtOnceDuringASearch) {
  char dir[] = "/tmp/tarvik-book-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/zeros.bin";
  std::ofstream(path).close();
  std::filesystem::resize_file(path, std::uintmax_t(1) << 30);
  {
    EngineProcess engine;
    engine.send("uci");
    ASSERT_TRUE(engine.waitForPrefix("uciok", LONG_WAIT));
    for (const char* line : {"setoption name OwnBook value true", "position startpos", "go infinite"})
      engine.send(line);
    const auto start = EngineProcess::Clock::now();
    engine.send("setoption name Book File value " + path);
    engine.send("isready");
    Lines before;
    ASSERT_TRUE(engine.waitForPrefix("readyok", LONG_WAIT, &before));
    EXPECT_LT(secondsSince(start), 0.5);
    EXPECT_EQ(countPrefix(before, "info string"), 0);
    engine.send("stop");
    ASSERT_TRUE(engine.waitForPrefix("bestmove ", LONG_WAIT));
    // out of book: the next go searches
    engine.send("go depth 4");
    Lines lines;
    ASSERT_TRUE(engine.waitForPrefix("bestmove ", LONG_WAIT, &lines));
    EXPECT_EQ(countPrefix(lines, "info string"), 0);
    EXPECT_GT(countPrefix(lines, "info depth 4 "), 0);
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
  }
  std::filesystem::remove_all(dir);
}

// the wider table of huge and negative arguments is in numbers_test.cpp
TEST(HostileFrontEnd, PerftDepthPastTheRangeIsClamped) {
  // The depth is too large for an int, so it is first clamped to 2147483647 and then refused for
  // being above 99. The message shows the clamped number, and it must be the engine's entire
  // output.
  EngineProcess engine;
  engine.send("perft 99999999999");
  engine.closeInput();
  EXPECT_EQ(engine.readAll(LONG_WAIT), Lines{"error: perft depth 2147483647 is above 99"});
  EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
}

// Reported as faults: a setoption sent right after go reached the running
// search, and a go sent while one ran was dropped without its bestmove.
TEST(HostileFrontEnd, AnOptionSetDuringASearchCountsFromTheNextOne) {
  EngineProcess engine;
  engine.send("uci");
  engine.send("position startpos");
  engine.send("go infinite");
  engine.send("setoption name MultiPV value 3");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  engine.send("stop");
  std::vector<std::string> running;
  ASSERT_TRUE(engine.waitForPrefix("bestmove ", LONG_WAIT, &running));
  for (const std::string& line : running) EXPECT_EQ(line.find(" multipv "), std::string::npos) << line;
  engine.send("go depth 5");
  std::vector<std::string> next;
  ASSERT_TRUE(engine.waitForPrefix("bestmove ", LONG_WAIT, &next));
  const auto third = std::count_if(next.begin(), next.end(), [](const std::string& line) {
    return startsWith(line, "info depth 5 seldepth ") && line.find(" multipv 3 score ") != std::string::npos;
  });
  EXPECT_GT(third, 0);
}

TEST(HostileFrontEnd, EveryGoGetsItsBestmoveInOrder) {
  EngineProcess engine;
  engine.send("uci");
  engine.send("position startpos");
  engine.send("go movetime 300\ngo movetime 300");
  ASSERT_TRUE(engine.waitForPrefix("bestmove ", LONG_WAIT));
  EXPECT_TRUE(engine.waitForPrefix("bestmove ", LONG_WAIT)) << "the second go had no bestmove";
  std::string burst;
  for (int i = 0; i < 100; i++) burst += "go movetime 1\ngo movetime 1\n";
  engine.send(burst + "isready");
  std::vector<std::string> lines;
  ASSERT_TRUE(engine.waitForPrefix("readyok", LONG_WAIT, &lines));
  engine.send("quit");
  const Lines rest = engine.readAll(LONG_WAIT);
  EXPECT_EQ(countPrefix(lines, "bestmove ") + countPrefix(rest, "bestmove "), 200);
}
