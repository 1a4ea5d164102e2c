// The built engine driven through pipes, one short transcript per protocol
// path. Timeouts are generous; times are only checked with loose bounds.
#include <gtest/gtest.h>

#include <chrono>

#include "engine_process.h"

namespace {
using Lines = std::vector<std::string>;
// A ceiling in seconds, not an expected duration: a wait ends as soon as its line arrives, so a
// high value costs time only when a test fails.
constexpr double LONG_WAIT = 60.0;

// what every UCI session starts with: the engine's names and its options
const Lines UCI_REPLY = {"id name Tarvik v.075",
                         "id author Quen Talbor",
                         "option name Hash type spin default 64 min 0 max 65536",
                         "option name Ponder type check default false",
                         "option name Threads type spin default 1 min 1 max 256",
                         "option name MultiPV type spin default 1 min 1 max 256",
                         "option name Clear Hash type button",
                         "option name Move Overhead type spin default 0 min 0 max 5000",
                         "option name OwnBook type check default false",
                         "option name Book File type string default <empty>",
                         "option name UCI_Chess960 type check default false",
                         "option name Root Shuffle type check default true",
                         "option name UCI_LimitStrength type check default false",
                         "option name UCI_Elo type spin default 1500 min 1000 max 2000",
                         "option name Skill Level type spin default 20 min 0 max 20",
                         "option name Strength Seed type spin default 0 min 0 max 2147483647",
                         "uciok"};

// Works on a copy, so the shared list stays the same for every case.
Lines afterUciReply(const Lines& rest) {
  Lines all = UCI_REPLY;
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

double secondsSince(EngineProcess::Clock::time_point start) {
  return std::chrono::duration<double>(EngineProcess::Clock::now() - start).count();
}

// sends the lines, closes the input and returns everything printed until exit
Lines runTranscript(const Lines& input, int& status) {
  EngineProcess engine;
  for (const std::string& line : input) engine.send(line);
  // Many transcripts hold no quit, and end of input is what makes the engine exit there. Without
  // it readAll would sit out its whole timeout.
  engine.closeInput();
  Lines output = engine.readAll(LONG_WAIT);
  // Asked for only after the output has been read to its end, so the engine cannot be stuck on a
  // full pipe while the test waits for it to exit.
  status = engine.waitExit(LONG_WAIT);
  EXPECT_EQ(engine.errorOutput(), "");
  return output;
}
}  // namespace

TEST(EndToEnd, ExactReplies) {
  struct Case {
    const char* what;
    Lines input;
    Lines output;
  };
  // The whole output must match line by line, so silence is tested too: the empty line and the
  // "fen" after "q" add nothing in the console case. Where an option or a position is refused, the
  // "readyok" that follows shows that the engine carried on. In the CR LF case the message must
  // quote 'x' without the carriage return.
  const Case cases[] = {
      {"uci", {"uci"}, afterUciReply({})},
      {"protover",
       {"xboard", "protover 2", "quit"},
       {"",
        "feature ping=1 smp=1 variants=\"normal,fischerandom\" option=\"MultiPV -spin 1 1 256\" "
        "option=\"Clear Hash -button\" option=\"Move "
        "Overhead "
        "-spin 0 0 5000\" "
        "option=\"OwnBook "
        "-check 0\" "
        "option=\"Book File -file \" option=\"Root Shuffle -check 1\" "
        "option=\"UCI_LimitStrength -check 0\" option=\"UCI_Elo -spin 1500 1000 2000\" "
        "option=\"Skill Level -spin 20 0 20\" option=\"Strength Seed -spin 0 0 2147483647\"",
        "feature myname=\"Tarvik v.075\" setboard=1 analyze=1 san=0 colors=0 pause=0 usermove=0 time=1 "
        "draw=0 "
        "sigterm=0 sigint=0 memory=1 done=1 "}},
      {"console",
       {"NEW", "e2e5", "", "fen", "new", "q", "fen"},
       {"Unknown command: NEW", "Illegal move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "( Total node count: 0, total time spent: 1e-11 )", "( MNPS = 0.0000 )"}},
      {"the Ponder option is accepted without a word",
       {"uci", "setoption name Ponder value true", "isready", "setoption name Ponder value false", "isready"},
       afterUciReply({"readyok", "readyok"})},
      {"bad table size and bad position",
       {"uci", "setoption name Hash value -1", "isready", "position fen 8/8/8", "isready"},
       afterUciReply({"info string Hash -1 is out of range 0 to 65536: clamped to 0", "readyok",
                      "Illegal position", "readyok"})},
      {"lines ending in CR LF, as a Windows front end writes them",
       {"uci\r", "setoption name Hash value 1\r", "isready\r", "setoption name Hash value x\r", "isready\r"},
       afterUciReply(
           {"readyok", "info string Hash needs a number of MB from 0 to 65536, not 'x'", "readyok"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int status = -1;
    Lines output = runTranscript(c.input, status);
    EXPECT_EQ(status, 0);
    // The build time differs between builds, so the first line is checked by its prefix alone and
    // then blanked to match the empty string in the table. The size is asserted first because
    // output[0] must exist.
    if (std::string(c.what) == "protover") {
      ASSERT_EQ(output.size(), 3u);
      EXPECT_TRUE(startsWith(output[0], "( build time: "));
      output[0] = "";
    }
    EXPECT_EQ(output, c.output);
  }
}

TEST(EndToEnd, EndOfInputFinishesTheSearchAndExits) {
  struct Case {
    const char* what;
    Lines input;
    const char* resultPrefix;  // the one result line expected, or none
  };
  // The input closes right after the last line, usually with the search still running. A limited
  // search may finish, while the infinite and ponder searches have no end of their own and must be
  // stopped, yet still give their one result.
  const Case cases[] = {
      {"a search with a limit finishes", {"uci", "position startpos", "go depth 5"}, "bestmove "},
      {"an infinite search is stopped", {"uci", "position startpos", "go infinite"}, "bestmove "},
      {"a ponder search is stopped",
       {"uci", "position startpos moves e2e4", "go ponder wtime 9000 btime 9000"},
       "bestmove "},
      {"an XBoard analysis ends without a move", {"xboard", "analyze"}, nullptr},
      {"a typed move is answered", {"sd 4", "e2e4"}, "move "},
      {"quit during a search lets it report", {"xboard", "new", "e2e4", "quit"}, "move "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int status = -1;
    const Lines output = runTranscript(c.input, status);
    EXPECT_EQ(status, 0);
    // Both kinds of result are counted in each case, so an answer in the wrong protocol fails as
    // well. "bestmove " does not start with "move ", so the counts never overlap: a UCI case
    // expects 1 and 0, a typed move 0 and 1, the analysis 0 and 0.
    EXPECT_EQ(countPrefix(output, "bestmove "),
              c.resultPrefix && std::string(c.resultPrefix) == "bestmove " ? 1 : 0);
    EXPECT_EQ(countPrefix(output, "move "), c.resultPrefix && std::string(c.resultPrefix) == "move " ? 1 : 0);
  }
}

TEST(EndToEnd, GoParametersEachEndTheSearch) {
  struct Case {
    const char* position;
    const char* go;
    double atMostSeconds;
  };
  // Where the bound is LONG_WAIT the search only has to end, as when White is to move and only
  // Black's time is given. With 2 seconds left and a 5 second increment, the bound of 3.5 catches
  // an engine that spends the increment before it has it. A negative clock must still bring a move
  // quickly.
  const Case cases[] = {
      {"position startpos", "go btime 1000", LONG_WAIT},
      {"position startpos moves e2e4", "go btime 1000 wtime 1000", 5.0},
      {"position startpos", "go movetime 1000", 5.0},
      {"position startpos", "go wtime 2000 btime 2000 winc 5000 binc 5000 movestogo 2", 3.5},
      {"position startpos", "go wtime 3000 btime 3000 movestogo 1", 3.5},
      {"position startpos", "go nodes 20000", LONG_WAIT},
      {"position startpos", "go wtime -50 btime -50", 5.0},
  };
  // One process serves all the cases, so each search starts from whatever state the ones before it
  // left.
  EngineProcess engine;
  engine.send("uci");
  // Keeps the engine's start-up out of the first measured time.
  ASSERT_TRUE(engine.waitForPrefix("uciok", LONG_WAIT));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.go);
    engine.send(c.position);
    const auto start = EngineProcess::Clock::now();
    engine.send(c.go);
    ASSERT_TRUE(engine.waitForPrefix("bestmove ", LONG_WAIT));
    EXPECT_LT(secondsSince(start), c.atMostSeconds);
  }
  engine.send("quit");
  EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
}

TEST(EndToEnd, MovetimeTakesAboutItsTime) {
  EngineProcess engine;
  engine.send("uci");
  engine.send("position startpos");
  const auto start = EngineProcess::Clock::now();
  engine.send("go movetime 1000");
  ASSERT_TRUE(engine.waitForPrefix("bestmove ", LONG_WAIT));
  // Half the movetime is a loose lower bound; it catches a search that returns at once and leaves
  // room for stopping somewhat early.
  EXPECT_GT(secondsSince(start), 0.5);
  // the movetime must not cut the next search: depth 30 is far away
  engine.send("go depth 30");
  // Here the wait is meant to run out. It is longer than the earlier movetime of 1 second, so a
  // limit left over from that search would produce a bestmove within it.
  EXPECT_FALSE(engine.waitForPrefix("bestmove ", 2.5));
  engine.send("stop");
  EXPECT_TRUE(engine.waitForPrefix("bestmove ", LONG_WAIT));
  engine.send("quit");
  EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
}

TEST(EndToEnd, InfiniteSearchSaysNothingUntilStop) {
  EngineProcess engine;
  engine.send("uci");
  // Two bare kings leave little to search, which makes an engine that answers as soon as it runs
  // out of work show itself in the wait below. In UCI an infinite search may give its bestmove
  // only after stop.
  engine.send("position fen 8/8/8/8/8/8/8/K6k w - - 0 1");
  engine.send("go infinite");
  EXPECT_FALSE(engine.waitForPrefix("bestmove ", 1.5));
  // The search has not been stopped yet, so this answer must come while it is still open.
  engine.send("isready");
  EXPECT_TRUE(engine.waitForPrefix("readyok", LONG_WAIT));
  engine.send("stop");
  const auto best = engine.waitForPrefix("bestmove ", LONG_WAIT);
  ASSERT_TRUE(best);
  // The bestmove for this position comes without a ponder move.
  EXPECT_EQ(best->find(" ponder "), std::string::npos);
  engine.send("quit");
  EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
}

TEST(EndToEnd, ResizeDuringSearchStopsItAndTheEngineGoesOn) {
  EngineProcess engine;
  engine.send("uci");
  engine.send("position startpos");
  engine.send("go infinite");
  engine.send("setoption name Hash value 16");
  // No stop has been sent, so this bestmove can only come from the resize ending the infinite
  // search.
  ASSERT_TRUE(engine.waitForPrefix("bestmove ", LONG_WAIT));
  // Arrives when the search is already over, as it can from a front end that has not yet seen the
  // bestmove. It must not upset the commands after it.
  engine.send("stop");
  engine.send("isready");
  EXPECT_TRUE(engine.waitForPrefix("readyok", LONG_WAIT));
  // Shows that a search still works once the table has its new size.
  engine.send("go depth 3");
  EXPECT_TRUE(engine.waitForPrefix("bestmove ", LONG_WAIT));
  engine.send("quit");
  EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
  EXPECT_EQ(engine.errorOutput(), "");
}

TEST(EndToEnd, ForceWhileThinkingKeepsTheBoardsTogether) {
  EngineProcess engine;
  engine.send("xboard");
  engine.send("protover 2");
  engine.send("new");
  engine.send("e2e4");
  // Sent without waiting, so it reaches the engine while it is thinking about its reply to e2e4.
  // That search must end without a move being played or printed.
  engine.send("force");
  engine.send("fen");
  Lines skipped;
  // A FEN is known by its slashes, and feature lines are passed over even if one holds a slash.
  // The lines passed over are kept in skipped, where a stray move would show.
  const auto fen = engine.waitFor(
      [](const std::string& l) { return l.find('/') != std::string::npos && !startsWith(l, "feature"); },
      LONG_WAIT, &skipped);
  ASSERT_TRUE(fen);
  // White's pawn has moved and Black is to play: the typed move stands and no reply was made on
  // the board.
  EXPECT_EQ(*fen, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  EXPECT_EQ(countPrefix(skipped, "move "), 0);
  // the game goes on from there: the front end sends Black's move and go
  engine.send("e7e5");
  engine.send("st 0.3");
  // After e7e5 in force mode White is to move, so go has the engine take over White's side.
  engine.send("go");
  EXPECT_TRUE(engine.waitForPrefix("move ", LONG_WAIT));
  engine.send("quit");
  EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
}

TEST(EndToEnd, XBoardGameReplyArrivesAfterTheMove) {
  // the reply to each engine move is sent the moment the move is read, so
  // the engine must handle it as arriving after its search ("Unknown
  // command" or the busy refusal of time would show it did not)
  EngineProcess engine;
  engine.send("xboard");
  engine.send("protover 2");
  engine.send("new");
  engine.send("st 0.05");
  engine.send("e2e4");
  // The test plays White without knowing the position, so it tries these in turn until one is
  // legal. The knight moves come in pairs, out and back, which keeps moves available over the
  // eight rounds; the pawn moves are spares.
  const Lines candidates = {"b1c3", "c3b1", "g1f3", "f3g1", "a2a3", "h2h3", "b2b3", "g2g3", "d2d3", "c2c3"};
  Lines seen;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(engine.waitForPrefix("move ", LONG_WAIT, &seen));
    bool played = false;
    for (const std::string& reply : candidates) {
      engine.send("time 5");  // under st the clock shows the time per move
      engine.send("otim 5");
      engine.send(reply);
      // The first line that is not a telluser message decides: "Illegal move" leads to the next
      // candidate, and anything else counts as acceptance. Skipped telluser lines land in seen for
      // the checks at the end.
      const auto answer = engine.waitFor(
          [](const std::string& l) { return l == "Illegal move" || !startsWith(l, "telluser"); }, LONG_WAIT,
          &seen);
      ASSERT_TRUE(answer);
      if (*answer != "Illegal move") {
        // An "Unknown command" line would pass as acceptance above, so the answer has to be kept
        // for the count after the loop to catch it.
        seen.push_back(*answer);
        played = true;
        break;
      }
    }
    ASSERT_TRUE(played);
  }
  engine.send("quit");
  // Takes in what the engine still prints on its way out, so that the counts below cover the whole
  // game.
  for (const std::string& line : engine.readAll(LONG_WAIT)) seen.push_back(line);
  EXPECT_EQ(countPrefix(seen, "Unknown command"), 0);
  EXPECT_EQ(countPrefix(seen, "telluser time command"), 0);
  EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
}

TEST(EndToEnd, ConsoleSearchPrintsHeaderAndStatistics) {
  EngineProcess engine;
  engine.send("sd 3");
  engine.send("e2e4");
  Lines output;
  // Waiting for the statistics makes sure the search has finished before "new" asks for the
  // totals.
  ASSERT_TRUE(engine.waitForPrefix("( tSpent=", LONG_WAIT, &output));
  engine.send("new");
  engine.closeInput();
  for (const std::string& line : engine.readAll(LONG_WAIT)) output.push_back(line);
  EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
  // Guards the fixed indexes below, both from the front and from the back.
  ASSERT_GE(output.size(), 13u);
  EXPECT_EQ(output[0], "( tRemain=300, t2thnk=4.6875, tExact = false  )");
  EXPECT_EQ(output[1], "Ply Value  Time    Nodes        Principal Variation");
  EXPECT_EQ(countPrefix(output, "move "), 1);
  // the statistics left the console in fixed notation with one decimal
  const std::string& totals = output[output.size() - 2];
  EXPECT_TRUE(startsWith(totals, "( Total node count: ")) << totals;
  EXPECT_NE(totals.find(" total time spent: 0."), std::string::npos) << totals;
  EXPECT_TRUE(startsWith(output.back(), "( MNPS = ")) << output.back();
}

// Four threads through the pipes: every kind of limit ends the search with
// one legal bestmove, the node limit counts every thread, and quit ends the
// process cleanly with the helpers parked.
TEST(EndToEnd, FourThreadsEndEveryKindOfSearch) {
  struct Case {
    const char* go;
    const char* stop;  // sent once the search is under way, or nullptr
  };
  // The infinite search needs a stop, while ponderhit turns the ponder search into a normal one on
  // the clock, which must then end by itself.
  const Case cases[] = {
      {"go depth 9", nullptr},
      {"go nodes 200000", nullptr},
      {"go movetime 300", nullptr},
      {"go infinite", "stop"},
      {"go ponder wtime 2000 btime 2000", "ponderhit"},
      {"go wtime 1000 btime 1000", nullptr},
  };
  EngineProcess engine;
  engine.send("uci");
  engine.send("setoption name Threads value 4");
  engine.send("isready");
  // The change to four threads is finished before the first search starts.
  ASSERT_TRUE(engine.waitForPrefix("readyok", LONG_WAIT));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.go);
    engine.send("position startpos moves e2e4 c7c5 g1f3");
    engine.send(c.go);
    if (c.stop) {
      // Gives the search time to get under way, so that the stop or ponderhit meets running
      // threads.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      engine.send(c.stop);
    }
    // Fresh for each case, so the node counts read below are not mixed with lines collected in an
    // earlier one.
    Lines before;
    const auto best = engine.waitForPrefix("bestmove ", LONG_WAIT, &before);
    ASSERT_TRUE(best);
    // "0000" is UCI's null move, sent when there is no move to give; this position has legal
    // moves.
    EXPECT_NE(best->rfind("bestmove 0000", 0), 0u) << *best;
    if (std::string(c.go) == "go nodes 200000") {
      // the limit is over every thread: four threads with a limit each would pass it
      uint64_t shown = 0;
      // Each matching line overwrites the value, so the last report before the bestmove remains. "
      // nodes " is 7 characters long, so at + 7 is the first digit, and stoull stops at the space
      // after the number.
      for (const std::string& line : before) {
        const std::size_t at = line.find(" nodes ");
        if (line.rfind("info depth ", 0) == 0 && at != std::string::npos)
          shown = std::stoull(line.substr(at + 7));
      }
      // Without this, a run in which no node count was found would pass the upper bound with 0.
      EXPECT_GT(shown, 0u);
      // Allows 50000 nodes of overshoot while the threads notice the limit. Four separate limits
      // could add up to 800000.
      EXPECT_LE(shown, 250000u);
    }
  }
  // Quit comes with no stop before it, so the engine has to end the search and its helper threads
  // by itself and still exit with status 0.
  engine.send("go infinite");
  engine.send("quit");
  EXPECT_EQ(engine.waitExit(LONG_WAIT), 0);
  EXPECT_EQ(engine.errorOutput(), "");
}
