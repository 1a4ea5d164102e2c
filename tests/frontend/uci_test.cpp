// UCI commands: identification, the Hash option, position with its move
// list, the go parameters, and searches that run until stop or ponderhit.
#include "frontend/uci.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "board/position.h"
#include "frontend_fixture.h"
#include "hash/transtable.h"

namespace {
// Times in timeSettings are in microseconds while UCI sends milliseconds, so "wtime 60000" is
// expected as 60000 * 1000 = 60,000,000.
constexpr double MS = 1000.0;
// Expected as base time and time left when a depth or node limit alone governs the search, so that
// the clock cannot end it.
const double INF = std::numeric_limits<double>::infinity();

// Puts each test of this fixture into UCI mode. The base set-up runs first, so the mode is entered
// on top of the state it leaves.
class Uci : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    enterUciMode();
  }
};
}  // namespace

TEST_F(Uci, IdentifiesItself) {
  // Starting with UCI off and XBoard on shows two things at the end: the uci command turns its own
  // mode on, and it leaves the XBoard flag alone.
  setProtocolModes(false, true);
  EXPECT_EQ(
      handle({"uci"}),
      (std::vector<std::string>{
          "id name Tarvik v.075", "id author Quen Talbor",
          "option name Hash type spin default 64 min 0 max 65536",
          "option name Ponder type check default false",
          "option name Threads type spin default 1 min 1 max 256",
          "option name MultiPV type spin default 1 min 1 max 256", "option name Clear Hash type button",
          "option name Move Overhead type spin default 0 min 0 max 5000",
          "option name OwnBook type check default false", "option name Book File type string default <empty>",
          "option name UCI_Chess960 type check default false",
          "option name Root Shuffle type check default true",
          "option name UCI_LimitStrength type check default false",
          "option name UCI_Elo type spin default 1500 min 1000 max 2000",
          "option name Skill Level type spin default 20 min 0 max 20",
          "option name Strength Seed type spin default 0 min 0 max 2147483647", "uciok"}));
  EXPECT_TRUE(uciMode);
  EXPECT_TRUE(xboardMode);
  EXPECT_EQ(handle({"isready"}), (std::vector<std::string>{"readyok"}));
}

// A size above the range is clamped to the largest table, which these tests
// in the test's own process do not ask for: the process tests do, under a
// limit of the address space (Options.TableTheSystemRefusesIsKept).
TEST_F(Uci, HashOption) {
  // The rows build on each other, as nothing is reset between them: a refused line must leave the
  // bucket count of the row before. 'HASH' expects 1 because "hash value 0" has just shrunk the
  // table to its minimum of one bucket.
  struct Case {
    const char* line;
    uint32_t bucketsAfter;
    std::string message;  // the one line printed, or none
  };
  const std::string range = "0 to " + std::to_string(MAX_HASH_MB);
  // One MB gives 16384 buckets, so 2 MB gives 32768 and 64 MB gives 1048576, which is 1 << 20.
  // Both "Hash" and "hash" are accepted but not "HASH", and the clamp message repeats the name as
  // it was typed. The last row brings back the 64 MB table.
  const Case cases[] = {
      {"setoption name Hash value 1", 16384, ""},
      {"setoption name hash value 0", 1, ""},
      {"setoption name HASH value 1", 1, "info string unknown option 'HASH'"},
      {"setoption name Hash 1", 1, "info string unknown option 'Hash 1'"},
      {"setoption name Hash value", 1, "info string Hash needs a number of MB from " + range},
      {"setoption name Hash value lots", 1,
       "info string Hash needs a number of MB from " + range + ", not 'lots'"},
      {"setoption name Hash value 2", 16384 * 2, ""},
      {"setoption name Hash value -1", 1, "info string Hash -1 is out of range " + range + ": clamped to 0"},
      {"setoption name hash value -99999999999999999999", 1,
       "info string hash -99999999999999999999 is out of range " + range + ": clamped to 0"},
      {"setoption name Clear Table", 1, "info string unknown option 'Clear Table'"},
      {"setoption", 1, "info string setoption needs the form: setoption name Hash value N"},
      {"setoption name Hash value 64", 1u << 20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<std::string> lines = handle({c.line});
    if (!c.message.empty()) {
      // Comparing the whole vector also rejects extra lines, which a look at the first element
      // would miss.
      EXPECT_EQ(lines, std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(lines.empty());
    }
    EXPECT_EQ(transTable.bucketCount, c.bucketsAfter);
  }
}

// The option only lets front ends send go ponder: setting it changes nothing,
// and a search is a ponder search exactly when its go says ponder.
TEST_F(Uci, PonderOption) {
  // A null message means that the line must be taken without output. Unlike Hash, this option's
  // name is not accepted in lower case.
  const std::pair<const char*, const char*> cases[] = {
      {"setoption name Ponder value true", nullptr},
      {"setoption name Ponder value false", nullptr},
      {"setoption name Ponder value yes", "info string Ponder needs the value true or false, not 'yes'"},
      {"setoption name Ponder", "info string Ponder needs the value true or false"},
      {"setoption name ponder value true", "info string unknown option 'ponder'"},
  };
  for (const auto& [line, message] : cases) {
    SCOPED_TRACE(line);
    const std::vector<std::string> lines = handle({line});
    if (message) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0], message);
    } else {
      EXPECT_TRUE(lines.empty());
    }
    EXPECT_EQ(transTable.bucketCount, 1u << 20);  // the Hash option is not touched
  }
  handle({"setoption name Ponder value true", "position startpos"});
  // Calling the parser directly tests the flag by itself, without going through the go command and
  // its search.
  parseGoParameters("wtime 1000 btime 1000");
  EXPECT_FALSE(pondering);
  parseGoParameters("ponder wtime 1000 btime 1000");
  EXPECT_TRUE(pondering);
  handle({"setoption name Ponder value false"});
  EXPECT_TRUE(pondering);  // the option does not end a ponder search either
  parseGoParameters("wtime 1000 btime 1000");
  EXPECT_FALSE(pondering);
}

TEST_F(Uci, PositionAndItsMoveList) {
  struct Case {
    const char* line;
    const char* fen;
    const char* message;
  };
  // Moves before an illegal one stand: in "e2e4 e2e4 e7e5" the second move is refused, the third
  // is not tried, and the board stays after e2e4. A refused FEN drops its move list, so e2e4 is
  // not played there, but an unknown word such as 'foo' is reported and d2d4 is still played from
  // the starting position.
  const Case cases[] = {
      {"position startpos moves e2e4 e7e5", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
       nullptr},
      {"position startpos moves e2e4 e2e4 e7e5", AFTER_E4_FEN,
       "info string illegal move 'e2e4' in position: stopped after 1 moves"},
      {"position startpos moves", START_FEN, nullptr},
      {"position startpos", START_FEN, nullptr},
      {"position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 moves e2e4 e8d7", "8/3k4/8/8/4P3/8/8/4K3 w - - 1 2",
       nullptr},
      {"position fen", START_FEN, "Illegal position"},
      {"position fen 4k3/8/8/8 w - - 0 1 moves e2e4", START_FEN, "Illegal position"},
      {"position foo moves d2d4", "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1",
       "info string position needs startpos or fen, not 'foo'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Going back to the start before each row keeps the position of one row from passing as the
    // result of the next.
    handle({"position startpos"});
    const std::vector<std::string> lines = handle({c.line});
    if (c.message) {
      ASSERT_EQ(lines.size(), 1u);
      // The expected text is compared as a prefix, so a message may carry more detail after it.
      EXPECT_TRUE(startsWith(lines[0], c.message)) << lines[0];
    } else {
      EXPECT_TRUE(lines.empty());
    }
    EXPECT_EQ(handle({"fen"}), (std::vector<std::string>{c.fen}));
  }
}

// a position is no new game: the table stays, from FEN or from the
// initial position, as it stays across XBoard's moves; ucinewgame empties it
TEST_F(Uci, PositionKeepsTheTable) {
  handle({"setoption name Hash value 1"});
  // One entry stored by hand makes usedBytes nonzero without a search, so the checks below depend
  // on what the commands do to the table and not on what a search happened to write.
  transTable.store(0, 12345, 0, NO_MOVE, 3, 1, 0, 0);
  handle({"position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"});
  EXPECT_NE(transTable.usedBytes(), 0u);
  handle({"position startpos moves e2e4"});
  EXPECT_NE(transTable.usedBytes(), 0u);
  handle({"ucinewgame"});
  EXPECT_EQ(transTable.usedBytes(), 0u);
  handle({"setoption name Hash value 64"});
}

TEST_F(Uci, GoParameters) {
  struct Case {
    const char* position;
    const char* go;
    int32_t movesPerSession;
    double baseTime, incrementTime, timeLeft;
    int32_t nodeLimit, depthLimit;
    bool analyze, ponder, received;
  };
  const char* white = "position startpos";
  const char* black = "position startpos moves e2e4";
  // The side to move picks its clock: after e2e4 the same line gives Black's 50000 and 2000. A
  // movetime becomes one move per session with no base time and the whole 5000 ms as increment,
  // wherever it stands in the line. Between depth and wtime the later one wins: "depth 8 wtime
  // 1000" ends with depth 100 and a clock, "wtime 1000 depth 8" with depth 8 and no clock limit.
  // With "ponder btime 100" White has no clock of its own, so the default 300000 ms stays and
  // nothing counts as received.
  const Case cases[] = {
      {white, "wtime 60000 btime 50000 winc 1000 binc 2000", 0, 60000 * MS, 1000 * MS, 60000 * MS, 0, 100,
       false, false, true},
      {black, "wtime 60000 btime 50000 winc 1000 binc 2000", 0, 50000 * MS, 2000 * MS, 50000 * MS, 0, 100,
       false, false, true},
      {white, "movetime 5000", 1, 0, 5000 * MS, 0, 0, 100, false, false, false},
      // movetime is a fixed time per move whatever clock the line also
      // gives; a depth or node limit beside it still holds
      {white, "wtime 1000 winc 0 movetime 5000", 1, 0, 5000 * MS, 0, 0, 100, false, false, true},
      {white, "movetime 5000 wtime 1000 winc 0", 1, 0, 5000 * MS, 0, 0, 100, false, false, true},
      {white, "depth 8 movetime 5000", 1, 0, 5000 * MS, 0, 0, 8, false, false, false},
      {white, "movetime 5000 nodes 300", 1, 0, 5000 * MS, 0, 300, 100, false, false, false},
      {white, "depth 8 wtime 1000", 0, 1000 * MS, 0, 1000 * MS, 0, 100, false, false, true},
      {white, "wtime 1000 depth 8", 0, INF, 0, INF, 0, 8, false, false, true},
      {white, "nodes 5000", 0, INF, 0, INF, 5000, 100, false, false, false},
      {white, "infinite wtime 1000", 0, 300000 * MS, 0, 300000 * MS, 0, 100, true, false, false},
      {white, "searchmoves e2e4 d2d4 movestogo 7", 7, 300000 * MS, 0, 300000 * MS, 0, 100, false, false,
       false},
      {white, "ponder btime 100", 0, 300000 * MS, 0, 300000 * MS, 0, 100, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.go);
    // Rows that give no usable clock expect the default of 300000 ms, so the defaults are set
    // before parsing.
    setTimeDefaults();
    handle({c.position});
    parseGoParameters(c.go);
    EXPECT_EQ(timeSettings.movesPerSession, c.movesPerSession);
    // Exact comparison works here because whole milliseconds times 1000 are exact in a double, and
    // it also holds for two infinities, whose difference would not be a number.
    EXPECT_EQ(timeSettings.baseTime, c.baseTime);
    EXPECT_EQ(timeSettings.incrementTime, c.incrementTime);
    EXPECT_EQ(timeSettings.timeLeft, c.timeLeft);
    EXPECT_EQ(timeSettings.nodeLimit, c.nodeLimit);
    EXPECT_EQ(timeSettings.depthLimit, c.depthLimit);
    EXPECT_EQ(analyzeMode.load(), c.analyze);
    EXPECT_EQ(pondering.load(), c.ponder);
    EXPECT_EQ(timeSettings.timeReceived, c.received);
  }
}

TEST_F(Uci, EveryGoStartsFromACleanSlate) {
  // The first go fills the fields that the second must clear; without these values the later
  // checks would pass on plain defaults.
  parseGoParameters("movetime 1000 movestogo 3 nodes 500 depth 4 ponder");
  // Parsing alone does not do the planning. This call has to come before the second go, so that
  // there is an exact mode for that go to leave.
  computeTimeToThink(gameBoard().gamePly);  // a movetime plans in exact mode
  ASSERT_TRUE(timeSettings.timeExact);
  parseGoParameters("wtime 60000 btime 60000");
  EXPECT_EQ(timeSettings.movesPerSession, 0);
  EXPECT_EQ(timeSettings.incrementTime, 0.0);
  EXPECT_EQ(timeSettings.nodeLimit, 0);
  EXPECT_EQ(timeSettings.depthLimit, 100);
  EXPECT_FALSE(pondering);
  EXPECT_FALSE(timeSettings.timeExact);
  computeTimeToThink(gameBoard().gamePly);
  // The bound is a tenth of the clock, 6 seconds in microseconds: a normal plan spends a small
  // share of 60 seconds, not a fixed time carried over from the earlier movetime.
  EXPECT_LT(timeSettings.timeToThink, 60000 * MS / 10);
}

TEST_F(Uci, BadGoValuesAreReported) {
  struct Case {
    const char* go;
    int32_t depthLimit;
    double timeLeft;
  };
  // A bad depth, nodes or movestogo leaves the default standing, but a bad or missing wtime leaves
  // zero time and not the default 300000 ms. Each row expects one complaint.
  const Case cases[] = {{"depth", 100, 300000 * MS},
                        {"depth -3", 100, 300000 * MS},
                        {"nodes -5", 100, 300000 * MS},
                        {"wtime -100", 100, 0.0},
                        {"wtime", 100, 0.0},
                        {"movestogo x", 100, 300000 * MS}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.go);
    setTimeDefaults();
    // The parser is called without handle, so its output has to be captured by hand.
    startCapture();
    parseGoParameters(c.go);
    const std::vector<std::string> lines = stopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(startsWith(lines[0], "info string go ")) << lines[0];
    EXPECT_EQ(timeSettings.depthLimit, c.depthLimit);
    EXPECT_EQ(timeSettings.nodeLimit, 0);
    EXPECT_EQ(timeSettings.timeLeft, c.timeLeft);
    EXPECT_EQ(timeSettings.movesPerSession, 0);
  }
}

TEST_F(Uci, SearchWithALimitReportsBestmove) {
  startCapture();
  handleLine("position startpos moves e2e4");
  handleLine("go depth 3");
  ASSERT_TRUE(waitUntilIdle());
  const std::vector<std::string> lines = stopCapture();
  EXPECT_EQ(countPrefix(lines, "bestmove "), 1);
  // The counts are those of this short search: a limit of depth 3 prints two depth lines, not
  // three.
  EXPECT_EQ(countPrefix(lines, "info depth "), 2);
  // In UCI the front end owns the board, so the engine must report its move without playing it:
  // the position is still the one after e2e4.
  EXPECT_EQ(handle({"fen"}), (std::vector<std::string>{AFTER_E4_FEN}));
}

// Rh7 takes away the castling right but is no capture or pawn move: after
// two more plies the fifty moves are out, and no mate can come in time.
TEST_F(Uci, FiftyMoveCountOutlivesALostCastlingRight) {
  startCapture();
  handleLine("position fen 4k3/8/1Q6/8/8/8/8/4K2R w K - 98 1");
  handleLine("go depth 12");
  ASSERT_TRUE(waitUntilIdle());
  const std::vector<std::string> lines = stopCapture();
  std::string last;
  // More than one line may be printed for depth 12, and the last is the one to judge. If none
  // came, the empty string fails the check below.
  for (const std::string& line : lines)
    if (startsWith(line, "info depth 12 ")) last = line;
  // Matching on through " time " pins the score to exactly 0 and leaves no room for a bound mark
  // behind it. With the count at 98, Rh7 makes 99 and the reply 100, a draw.
  EXPECT_NE(last.find(" score cp 0 time "), std::string::npos) << last;
  EXPECT_EQ(countPrefix(lines, "bestmove "), 1);
}

TEST_F(Uci, InfiniteSearchHoldsItsMoveUntilStop) {
  startCapture();
  handleLine("position fen 8/8/8/8/8/8/8/K6k w - - 0 1");
  handleLine("go infinite");
  // Bare kings leave little to search, so the pause gives a search that has run out of work the
  // chance to print its move too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(engineBusy);
  handleLine("isready");
  // No wait follows, so stop itself must return with the search finished and its bestmove already
  // printed.
  handleLine("stop");
  const std::vector<std::string> lines = stopCapture();
  EXPECT_EQ(countPrefix(lines, "readyok"), 1);
  ASSERT_EQ(countPrefix(lines, "bestmove "), 1);
  // The last line being the one bestmove puts it after readyok, and isready was sent before stop:
  // the move was held back while the search was infinite.
  EXPECT_TRUE(startsWith(lines.back(), "bestmove "));
  EXPECT_EQ(lines.back().find(" ponder "), std::string::npos);
  EXPECT_FALSE(engineBusy);
  EXPECT_FALSE(analyzeMode);
}

// go mate N answers once a mate in N or fewer is proved; a longer mate is
// no answer, and the search goes on until stop, with nothing kept for the next go
TEST_F(Uci, GoMateSearchesUntilTheMateOrTheStop) {
  const std::string mateInThree = "position fen 8/8/4B3/k2K4/8/7R/8/8 w - - 0 1";
  startCapture();
  handleLine(mateInThree);
  handleLine("go mate 3");
  // No stop is sent, so going idle proves that finding the mate ended the search.
  ASSERT_TRUE(waitUntilIdle(30.0));
  std::vector<std::string> lines = stopCapture();
  ASSERT_EQ(countPrefix(lines, "bestmove "), 1);
  std::string last;
  for (const std::string& line : lines)
    if (startsWith(line, "info depth ")) last = line;
  EXPECT_NE(last.find(" score mate 3 "), std::string::npos) << last;
  // "bestmove " is nine characters long, so the move starts at index 9; " pv " is four, so adding
  // 4 lands on the first move of the line. The move played must be the one that starts the proved
  // mate.
  EXPECT_EQ(lines.back().substr(9, 4), last.substr(last.find(" pv ") + 4, 4)) << lines.back();

  startCapture();
  handleLine(mateInThree);
  handleLine("go mate 2");
  // The position is a mate in three, too long for "go mate 2". The pause leaves time to find it,
  // and the search must still be running afterwards.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(engineBusy);
  handleLine("stop");
  lines = stopCapture();
  EXPECT_EQ(countPrefix(lines, "bestmove "), 1);
  EXPECT_FALSE(engineBusy);

  startCapture();
  // The same board is searched again with a plain depth limit; it must end by itself, which a mate
  // limit left over from the last go could prevent.
  handleLine("go depth 3");
  ASSERT_TRUE(waitUntilIdle(30.0));
  EXPECT_EQ(countPrefix(stopCapture(), "bestmove "), 1);
}

// a go mate without a number of moves of 1 or more is said to be one
TEST_F(Uci, GoMateNeedsAMoveCount) {
  // The "depth 2" lets the search finish on its own although the mate count is unusable.
  for (const char* go : {"go mate 0 depth 2", "go mate x depth 2"}) {
    startCapture();
    handleLine("position startpos");
    handleLine(go);
    ASSERT_TRUE(waitUntilIdle(30.0));
    const std::vector<std::string> lines = stopCapture();
    EXPECT_EQ(countPrefix(lines, "info string go mate needs "), 1) << go;
    // The complaint does not cancel the go: the front end still gets its one bestmove.
    EXPECT_EQ(countPrefix(lines, "bestmove "), 1) << go;
  }
}

// a go while a search runs ends that search as stop would, then starts
TEST_F(Uci, GoDuringASearchEndsItAndStartsTheNewOne) {
  startCapture();
  handleLine("position fen 8/8/8/8/8/8/8/K6k w - - 0 1");
  handleLine("go infinite");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  handleLine("go depth 2");
  ASSERT_TRUE(waitUntilIdle(30.0));
  const std::vector<std::string> lines = stopCapture();
  // Two go commands need two answers, one from the search that was cut off and one from the depth
  // 2 search, even though no stop was sent.
  ASSERT_EQ(countPrefix(lines, "bestmove "), 2);
  EXPECT_TRUE(startsWith(lines.back(), "bestmove "));
  EXPECT_FALSE(engineBusy);
}

TEST_F(Uci, PonderSearchEndsOnPonderhitOrStop) {
  for (const char* ending : {"ponderhit", "stop"}) {
    SCOPED_TRACE(ending);
    startCapture();
    handleLine("position startpos moves e2e4");
    handleLine("go ponder wtime 3000 btime 3000");
    // The pause lets the ponder search get going, so the flags are read and the ending is sent
    // while it runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(engineBusy);
    EXPECT_TRUE(pondering);
    handleLine(ending);
    ASSERT_TRUE(waitUntilIdle(30.0));
    // Either ending gives one bestmove: stop ends the search at once, while ponderhit lets it
    // finish on the clock given with the go.
    EXPECT_EQ(countPrefix(stopCapture(), "bestmove "), 1);
  }
}

TEST_F(Uci, ChangesDuringASearchStopItFirst) {
  struct Case {
    const char* change;
    uint32_t buckets;
    const char* fen;
  };
  // The rows share one table: the position row expects 16384 buckets because the Hash row before
  // it set 1 MB, and the last row restores 64 MB.
  const Case cases[] = {
      {"setoption name Hash value 1", 16384, START_FEN},
      {"position startpos moves d2d4", 16384, "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1"},
      {"setoption name Hash value 64", 1u << 20, START_FEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // The handle call returns while the infinite search is still running, so the bestmove of that
    // search falls into the output of the next call.
    handle({"position startpos", "go infinite"});
    ASSERT_TRUE(engineBusy);
    const std::vector<std::string> lines = handle({c.change});
    // Lines are counted by prefix because the stopped search may also have printed info lines.
    EXPECT_EQ(countPrefix(lines, "bestmove "), 1);
    EXPECT_FALSE(engineBusy);
    EXPECT_EQ(transTable.bucketCount, c.buckets);
    // The position is read after the change has taken effect: the two Hash rows must keep the
    // board, and the position row must replace it.
    EXPECT_EQ(handle({"fen", "isready"}), (std::vector<std::string>{c.fen, "readyok"}));
  }
}

// the front end waits for a bestmove to every go, so the search stopped by
// ucinewgame still gives one before the reset
TEST_F(Uci, UcinewgameStopsTheRunningSearchWithItsBestmove) {
  handle({"position startpos moves e2e4", "go infinite"});
  ASSERT_TRUE(engineBusy);
  const std::vector<std::string> lines = handle({"ucinewgame"});
  EXPECT_EQ(countPrefix(lines, "bestmove "), 1);
  EXPECT_FALSE(engineBusy);
  // After the old search has reported, the reset takes e2e4 back and the board is at the starting
  // position.
  EXPECT_EQ(handle({"fen"}), (std::vector<std::string>{START_FEN}));
}

// ponderhit acts only on a running ponder search: idle, or during another
// search, a late-looking ponderhit must not switch the next search to exact
TEST_F(Uci, PonderhitWithoutAPonderSearchDoesNothing) {
  handle({"position startpos", "go movetime 1"});
  ASSERT_TRUE(waitUntilIdle());
  // The movetime search ran in exact mode. Clearing that by hand makes the check below show what
  // ponderhit does, not what the old search left behind.
  leaveExactMode();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // five shares of 1 ms have passed
  EXPECT_TRUE(handle({"ponderhit"}).empty());
  EXPECT_FALSE(timeSettings.timeExact);
  EXPECT_FALSE(pondering);
  handle({"go infinite"});
  ASSERT_TRUE(engineBusy);
  handle({"ponderhit"});
  // A ponderhit wrongly taken as the start of the clock would end the search within this pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(engineBusy) << "an infinite search goes on";
  EXPECT_EQ(countPrefix(handle({"stop"}), "bestmove "), 1);
}
