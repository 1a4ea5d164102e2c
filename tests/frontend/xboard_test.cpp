// XBoard commands: time controls, the feature and build lines, the table
// size, set-up, and what each command does while the engine thinks.
#include <gtest/gtest.h>

#include <regex>

#include "board/position.h"
#include "frontend_fixture.h"
#include "hash/transtable.h"

namespace {
// Clock values are in microseconds, so one second is 1,000,000.
constexpr double SECOND = 1000000.0;
constexpr double MINUTE = 60 * SECOND;

// The part of the time settings that these tests compare. The tables fill it by position, so a
// change in the order of its fields changes the meaning of each row.
struct ClockSettings {
  int32_t movesPerSession;
  double baseTime, incrementTime, timeLeft;
  int32_t nodeLimit, depthLimit;
};

// Takes a copy by value, so settings saved before a command can be compared with the live ones
// after it.
ClockSettings currentSettings() {
  const TimeSettings& t = timeSettings;
  return {t.movesPerSession, t.baseTime, t.incrementTime, t.timeLeft, t.nodeLimit, t.depthLimit};
}

void expectSettings(const ClockSettings& want) {
  const ClockSettings got = currentSettings();
  EXPECT_EQ(got.movesPerSession, want.movesPerSession);
  EXPECT_NEAR(got.baseTime, want.baseTime, 1.0);
  EXPECT_NEAR(got.incrementTime, want.incrementTime, 1.0);
  EXPECT_NEAR(got.timeLeft, want.timeLeft, 1.0);
  EXPECT_EQ(got.nodeLimit, want.nodeLimit);
  EXPECT_EQ(got.depthLimit, want.depthLimit);
}
}  // namespace

TEST_F(FrontEnd, TimeControlCommands) {
  struct Case {
    const char* line;
    ClockSettings after;
    std::vector<std::string> output;
  };
  const ClockSettings start = {0, 5 * MINUTE, 0, 5 * MINUTE, 0, 100};
  // In level, "5" is minutes, "2:30" is minutes and seconds, and "00:02:07" adds up to 2 * 60 + 7
  // = 127 seconds. The value of time is in hundredths of a second, so 500 is 5 seconds, and it
  // changes the time left but not the base. A refused line must leave the defaults complete,
  // without the parts that could be read.
  const Case cases[] = {
      {"level 40 5 0", {40, 5 * MINUTE, 0, 5 * MINUTE, 0, 100}, {}},
      {"level 0 2:30 12", {0, 2.5 * MINUTE, 12 * SECOND, 2.5 * MINUTE, 0, 100}, {}},
      {"level 0 0:30 0", {0, 30 * SECOND, 0, 30 * SECOND, 0, 100}, {}},
      {"level 40 5:3 0", {40, 5 * MINUTE + 3 * SECOND, 0, 5 * MINUTE + 3 * SECOND, 0, 100}, {}},
      {"level 40 5:03 0", {40, 5 * MINUTE + 3 * SECOND, 0, 5 * MINUTE + 3 * SECOND, 0, 100}, {}},
      // hours:minutes:seconds, as chessx writes it
      {"level 0 00:02:07 1", {0, 127 * SECOND, 1 * SECOND, 127 * SECOND, 0, 100}, {}},
      {"level 0 1:30:00 0", {0, 90 * MINUTE, 0, 90 * MINUTE, 0, 100}, {}},
      {"level 0 -5 0", {0, -5 * MINUTE, 0, -5 * MINUTE, 0, 100}, {}},
      {"level 40 5", start, {"Error (bad argument): level 40 5"}},
      {"level x y z", start, {"Error (bad argument): level x y z"}},
      {"level 40 inf 0", start, {"Error (bad argument): level 40 inf 0"}},
      {"st 10", {1, 0, 10 * SECOND, 0, 0, 100}, {}},
      {"sn 100000", {0, 0, 0, 5 * MINUTE, 100000, 100}, {}},
      {"sd 6", {0, 5 * MINUTE, 0, 5 * MINUTE, 0, 6}, {}},
      {"sd", {0, 5 * MINUTE, 0, 5 * MINUTE, 0, 0}, {}},
      {"sd 99999999999", {0, 5 * MINUTE, 0, 5 * MINUTE, 0, INT32_MAX}, {}},
      {"time 500", {0, 5 * MINUTE, 0, 5 * SECOND, 0, 100}, {}},
      {"time soon", start, {"Error (bad argument): time soon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Without this a row would inherit settings from the one before, such as the node limit of sn,
    // and the refused lines could not be compared with the defaults.
    setTimeDefaults();
    EXPECT_EQ(handle({c.line}), c.output);
    expectSettings(c.after);
  }
  setTimeDefaults();
  handle({"time 500"});
  EXPECT_TRUE(timeSettings.timeReceived);
}

TEST_F(FrontEnd, ProtocolAnnouncements) {
  const std::vector<std::string> feature = handle({"protover 2"});
  // The features come in two lines, and done=1 belongs in the second, since XBoard takes it as the
  // end of the list. The space after it is part of the expected text.
  EXPECT_EQ(feature, (std::vector<std::string>{
                         "feature ping=1 smp=1 variants=\"normal,fischerandom\" "
                         "option=\"MultiPV -spin 1 1 256\" option=\"Clear Hash "
                         "-button\" option=\"Move Overhead -spin 0 0 5000\" "
                         "option=\"OwnBook -check 0\" option=\"Book File -file \" "
                         "option=\"Root Shuffle -check 1\" "
                         "option=\"UCI_LimitStrength -check 0\" option=\"UCI_Elo -spin 1500 1000 2000\" "
                         "option=\"Skill Level -spin 20 0 20\" option=\"Strength Seed -spin 0 0 2147483647\"",
                         "feature myname=\"Tarvik v.075\" setboard=1 analyze=1 san=0 colors=0 "
                         "pause=0 usermove=0 time=1 draw=0 sigterm=0 sigint=0 memory=1 "
                         "done=1 "}));
  EXPECT_TRUE(xboardMode);
  // UCI mode is switched on first so that the xboard command has something to turn off.
  enterUciMode();
  const std::vector<std::string> build = handle({"xboard"});
  ASSERT_EQ(build.size(), 1u);
  // The whole line must match. A day below ten may be padded with a space, as the __DATE__ macro
  // writes it.
  EXPECT_TRUE(std::regex_match(
      build[0], std::regex(R"(\( build time: [A-Z][a-z]{2} [ 1-3][0-9] \d{4} \d\d:\d\d:\d\d \))")))
      << build[0];
  EXPECT_FALSE(uciMode);
}

// the front end's answers to the feature line need no reply of ours
TEST_F(FrontEnd, FeatureAnswersAreTakenSilently) {
  // The three lines are the build line from xboard and the two feature lines from protover; the
  // answers add none.
  EXPECT_TRUE(
      handle({"xboard", "protover 2", "accepted setboard", "rejected myname", "rejected memory"}).size() ==
      3u);
  EXPECT_EQ(handle({"rejected"}), std::vector<std::string>{});
}

// Sizes above the range are the process tests' (Options.TableTheSystemRefusesIsKept):
// they clamp to the largest table, which the test's own process does not ask for.
TEST_F(FrontEnd, TableSizesBelowTheRangeAreClamped) {
  struct Case {
    bool xboard, uci;
    const char* line;
    std::string printed;
    uint32_t buckets;
  };
  const std::string range = " is out of range 0 to " + std::to_string(MAX_HASH_MB) + ": clamped to 0";
  // The row for -18446744073709551616 is minus 2 to the 64th: a reader that wrapped around would
  // see 0, find it in range and print nothing. The rows share the table, so "memory lots" expects
  // the 16384 buckets of "memory 1" before it.
  const Case cases[] = {
      {true, false, "memory 2", "", 16384 * 2},
      {true, false, "memory -1", "telluser memory -1" + range, 1},
      {false, false, "memory 4", "", 16384 * 4},
      {false, false, "memory -18446744073709551616", "memory -18446744073709551616" + range, 1},
      {false, true, "memory -5", "info string memory -5" + range, 1},
      {true, false, "memory 1", "", 16384},
      {true, false, "memory lots", "Error (bad argument): memory lots", 16384},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The arguments are in the opposite order to the two flags in the struct: UCI first, then
    // XBoard.
    setProtocolModes(c.uci, c.xboard);
    const std::vector<std::string> lines = handle({c.line});
    EXPECT_EQ(lines, c.printed.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.printed});
    EXPECT_EQ(transTable.bucketCount, c.buckets);
  }
  EXPECT_TRUE(handle({"memory 1"}).empty());
  EXPECT_EQ(transTable.bucketCount, 16384u);
  EXPECT_TRUE(handle({"memory 64"}).empty());
  EXPECT_EQ(transTable.bucketCount, 1u << 20);
}

TEST_F(FrontEnd, SetboardSetsOrRefuses) {
  const char* fen = "4k3/8/8/8/8/8/4P3/4K3 b - - 3 40";
  EXPECT_TRUE(handle({std::string("setboard \t ") + fen}).empty());
  // The count of 3 is kept, but the move number 40 is not: fen writes 1 after a set-up.
  EXPECT_EQ(handle({"fen"}), (std::vector<std::string>{"4k3/8/8/8/8/8/4P3/4K3 b - - 3 1"}));
  // The pawn on h1 makes the position illegal although the text is well formed.
  EXPECT_EQ(handle({"setboard 4k3/8/8/8/8/8/8/4K2P w - - 0 1"}),
            (std::vector<std::string>{"Illegal position"}));
  EXPECT_EQ(handle({"set"}), (std::vector<std::string>{"Illegal position"}));
}

// what fen writes after set-up and moves: the fifty-move count survives a
// lost castling right, a takeable double step keeps its square, and a count
// too large for the counter is held at its top
TEST_F(FrontEnd, FenShowsTheCountsAndTheEnPassantSquare) {
  // The command force comes first so that the engine does not answer h1h2 with a move of its own.
  // The count goes from 90 to 91 although the rook move loses the castling right.
  EXPECT_EQ(handle({"force", "setboard 4k3/8/8/8/8/8/8/4K2R w K - 90 150", "h1h2", "fen"}),
            (std::vector<std::string>{"4k3/8/8/8/8/8/7R/4K3 b - - 91 1"}));
  // Castling is neither a capture nor a pawn move, so both sides' castling takes the count from 7
  // to 9, and Black's turn raises the move number to 2.
  EXPECT_EQ(handle({"setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 7 1", "e1g1", "e8c8", "fen"}),
            (std::vector<std::string>{"2kr3r/8/8/8/8/8/8/R4RK1 w - - 9 2"}));
  EXPECT_EQ(handle({"setboard 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "fen"}),
            (std::vector<std::string>{"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"}));
  // The square e3 is written because the pawn on f4 could take there.
  EXPECT_EQ(handle({"setboard 4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1", "e2e4", "fen"}),
            (std::vector<std::string>{"4k3/8/8/8/4Pp2/8/8/4K3 b - e3 0 1"}));
  // In a 16-bit counter 65537 would wrap to 1, which would look like a fresh count; holding it at
  // 65535 keeps it past the fifty-move limit.
  EXPECT_EQ(handle({"setboard 4k3/8/8/8/8/8/8/4K3 w - - 65537 1", "fen"}),
            (std::vector<std::string>{"4k3/8/8/8/8/8/8/4K3 w - - 65535 1"}));
}

TEST_F(FrontEnd, AnalysisRunsUntilExitAndRefusesSettings) {
  handle({"xboard", "force", "e2e4"});
  // Taken before the analysis starts, so the comparison after exit shows that the refused commands
  // changed nothing.
  const ClockSettings before = currentSettings();
  handle({"analyze"});
  ASSERT_TRUE(engineBusy);
  EXPECT_TRUE(analyzeMode);
  // refused silently while the search runs (go ends the analysis instead)
  EXPECT_TRUE(
      handle({"level 40 5 0", "st 3", "sd 4", "sn 5000", "protover 2", "perft 3", "eval", "otim 100", "post"})
          .empty());
  EXPECT_EQ(handle({"time 100"}),
            (std::vector<std::string>{"telluser time command recieved while engine is busy"}));
  // the board follows the front end, but not into an illegal move or position
  EXPECT_EQ(handle({"e2e4", "setboard 8/8/8 w - - 0 1"}),
            (std::vector<std::string>{"Illegal move", "Illegal position"}));
  EXPECT_TRUE(engineBusy);
  // Both commands are answered from the running analysis without ending it, and the board is
  // untouched by the two refused lines.
  EXPECT_EQ(handle({"isready", "fen"}), (std::vector<std::string>{"readyok", AFTER_E4_FEN}));
  EXPECT_TRUE(engineBusy);
  const std::vector<std::string> exitLines = handle({"exit"});
  // An analysis plays no move, so leaving it must not print one that XBoard would take as played.
  EXPECT_EQ(countPrefix(exitLines, "move "), 0);
  EXPECT_FALSE(engineBusy);
  EXPECT_FALSE(analyzeMode);
  expectSettings(before);
  EXPECT_EQ(handle({"fen"}), (std::vector<std::string>{AFTER_E4_FEN}));
  // once idle the move is accepted
  EXPECT_TRUE(handle({"force", "e7e5"}).empty());
  // The two plies are e2e4 from the start of the test and e7e5, which is accepted now that the
  // search is over.
  EXPECT_EQ(gameBoard().gamePly, 2);
}

TEST_F(FrontEnd, AnalysisModeOutlivesItsSearch) {
  // The ? ends the search but not the mode, which is why the two flags differ afterwards.
  handle({"xboard", "analyze", "?"});
  EXPECT_FALSE(engineBusy);
  EXPECT_TRUE(analyzeMode);
  // a new position or a typed move starts the analysis again, with no move line
  handle({"setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"});
  EXPECT_TRUE(engineBusy);
  // The ? stops the analysis first, so it is the typed move that sets the engine thinking again.
  handle({"?", "e2e4"});
  EXPECT_TRUE(engineBusy);
  const std::vector<std::string> lines = handle({"exit"});
  EXPECT_EQ(countPrefix(lines, "move "), 0);
  EXPECT_EQ(handle({"fen"}), (std::vector<std::string>{"4k3/8/8/8/4P3/8/8/4K3 b - - 0 1"}));
}

TEST_F(FrontEnd, StoppingCommandsDuringAThinkingSearch) {
  struct Case {
    const char* command;
    bool movePrinted;
    bool busyAfter;
  };
  // force, new and result end the search's game: no move is played or
  // printed; analyze drops it too and analyses the position the front end
  // shows; ? asks for the move; quit lets the search report
  const Case cases[] = {{"force", false, false}, {"result 1-0 {resign}", false, false},
                        {"new", false, false},   {"analyze", false, true},
                        {"?", true, false},      {"quit", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    resetEngineState();
    // After new the engine answers the user's moves, so e2e4 starts it thinking for Black.
    handle({"xboard", "new", "e2e4"});
    ASSERT_TRUE(engineBusy);
    const std::vector<std::string> lines = handle({c.command});
    EXPECT_EQ(engineBusy.load(), c.busyAfter);
    EXPECT_EQ(countPrefix(lines, "move "), c.movePrinted ? 1 : 0);
    const std::string fen = handle({"fen"}).at(0);
    if (std::string(c.command) == "new") {
      EXPECT_EQ(fen, START_FEN);
    } else if (c.movePrinted) {
      // Which reply was chosen is unknown, so only the fields after the board are checked. White
      // is to move because the reply was played, and no first move by Black can lose a castling
      // right or allow an en passant capture.
      EXPECT_NE(fen.find(" w KQkq - "), std::string::npos) << fen;
    } else {
      EXPECT_EQ(fen, AFTER_E4_FEN);
    }
    // The analyze row leaves a search running, which has to end before the next reset.
    handle({"exit"});
  }
}

TEST_F(FrontEnd, GoLeavesForceModeAndPlays) {
  // The capture is opened by hand so that it stays open until the search is idle and includes the
  // move line. The wait is not asserted inside, as the fatal gtest macros need a function that
  // returns void.
  const std::vector<std::string> lines = [] {
    startCapture();
    handleLine("xboard");
    handleLine("force");
    // A fifth of a second for the move keeps the test short.
    handleLine("st 0.2");
    handleLine("go");
    waitUntilIdle();
    return stopCapture();
  }();
  EXPECT_FALSE(forceMode);
  EXPECT_EQ(countPrefix(lines, "move "), 1);
  // Unlike in UCI, the engine plays its move on its own board here, so one ply has been made.
  EXPECT_EQ(gameBoard().gamePly, 1);
}
