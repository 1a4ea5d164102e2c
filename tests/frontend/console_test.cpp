// The console loop: word splitting, the shape of a move, lenient numbers,
// lines that are no command, typed moves, long lines and the way out.
#include <gtest/gtest.h>

#include <sstream>

#include "board/position.h"
#include "frontend_fixture.h"
#include "search/rootsearch.h"

// The word ends at the first delimiter and the rest starts with that same delimiter, nothing
// trimmed: "go 5" gives "go" and " 5". Delimiters before the word are dropped, but a text of
// nothing else gives an empty word and comes back whole as the rest.
TEST(SplitFirstWord, WordAndRest) {
  struct Case {
    std::string source, word, rest;
  };
  const Case cases[] = {
      {"go 5", "go", " 5"}, {"new;", "new", ";"},
      {"  new", "new", ""}, {";,\tlevel 40 5 0\r", "level", " 40 5 0\r"},
      {"word", "word", ""}, {" ;, ", "", " ;, "},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Both outputs start out filled, so a call that leaves one of them unset, say for the empty
    // source, fails the comparison.
    std::string word = "stale", rest = "stale";
    splitFirstWord(c.source, word, rest);
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(rest, c.rest);
  }
}

TEST(SplitFirstWord, WordByWordLoopsEnd) {
  std::string text = " btime 1000  winc ,5", word, rest;
  std::vector<std::string> words;
  // The empty word is the loop's normal end: the fifth call gets an empty text. The guard turns a
  // split that makes no progress into a failed comparison instead of a hang.
  for (int guard = 0; guard < 100; ++guard) {
    splitFirstWord(text, word, rest);
    if (word.empty()) break;
    words.push_back(word);
    text = rest;
  }
  EXPECT_EQ(words, (std::vector<std::string>{"btime", "1000", "winc", "5"}));
}

TEST(IsMoveText, ShapeOfACoordinateMove) {
  struct Case {
    const char* line;
    bool move;
  };
  // Only the shape counts, not whether the squares or the move exist: rank 0 passes while rank 9
  // does not, and the optional fifth character may be anything, as in "h8a1x". Files are lower
  // case a to h, and leading space is not skipped.
  const Case cases[] = {{"e2e4", true},  {"e7e8q", true},  {"a0a1", true}, {"h8a1x", true},
                        {"e9e4", false}, {" e2e4", false}, {"e2e", false}, {"e2e4qq", false},
                        {"E2e4", false}, {"i2e4", false}};
  for (const Case& c : cases) EXPECT_EQ(isMoveText(c.line), c.move) << c.line;
}

TEST(LenientNumbers, ReadLikeTheCLibraryButDecimalOnly) {
  struct Case {
    const char* text;
    int64_t integer;
    double real;
    bool number;
  };
  // Reading stops at the first character that does not fit, so "+3.5e2" is 3 as an integer but 350
  // as a real, and "0x10" is the number 0 followed by junk. An exponent without digits is dropped,
  // a lone sign is no number, and an integer too large is held at INT64_MAX.
  const Case cases[] = {
      {" 42abc", 42, 42.0, true},   {"-7", -7, -7.0, true},
      {"+3.5e2", 3, 350.0, true},   {"abc", 0, 0.0, false},
      {"", 0, 0.0, false},          {"-", 0, 0.0, false},
      {".5", 0, 0.5, true},         {"1e", 1, 1.0, true},
      {"nan", 0, 0.0, false},       {"inf", 0, 0.0, false},
      {"0x10", 0, 0.0, true},       {"99999999999999999999999", INT64_MAX, 1e23, true},
      {"\t 12 13", 12, 12.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(readInteger(c.text), c.integer);
    EXPECT_DOUBLE_EQ(readReal(c.text), c.real);
    EXPECT_EQ(hasNumber(c.text), c.number);
  }
  // This value fits in 64 bits, so the narrowing must clamp it; merely cutting off the upper half
  // would give 1215752191.
  EXPECT_EQ(readInt32("99999999999"), INT32_MAX);
  EXPECT_EQ(readInt32("-99999999999"), INT32_MIN);
}

TEST_F(FrontEnd, LinesThatAreNoCommand) {
  struct Case {
    std::string line;
    std::vector<std::string> output;
  };
  // The answer depends on isMoveText: "e7e8Q" and "a0a1" have the shape of a move and are called
  // illegal, while "e9e4" and " e2e4" lack it and are unknown commands. The echo repeats the line
  // whole, leading space included. The last case needs explicit lengths because its zero byte
  // would end a C string: 17 characters of message plus 4 of input make 21.
  const Case cases[] = {
      {"", {}},
      {"    ", {}},
      {";,;, ;", {}},
      {"NEW", {"Unknown command: NEW"}},
      {"Quit", {"Unknown command: Quit"}},
      {"goes 5", {"Unknown command: goes 5"}},
      {" e2e4", {"Unknown command:  e2e4"}},
      {"e9e4", {"Unknown command: e9e4"}},
      {"e2e5", {"Illegal move"}},
      {"a0a1", {"Illegal move"}},
      {"e7e8Q", {"Illegal move"}},
      {std::string("go\0x", 4), {std::string("Unknown command: go\0x", 21)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(handle({c.line}), c.output);
    EXPECT_FALSE(engineBusy);
  }
  // None of the refused moves above may have touched the board.
  EXPECT_EQ(handle({"fen"}), (std::vector<std::string>{START_FEN}));
}

TEST_F(FrontEnd, KeywordsEndAtAnyDelimiter) {
  EXPECT_EQ(handle({"  fen;", ",fen junk"}), (std::vector<std::string>{START_FEN, START_FEN}));
}

TEST_F(FrontEnd, TypedMoveInForceModeIsPlayedWithoutReply) {
  // Force mode must be on before the move arrives, otherwise the move would start a search.
  EXPECT_TRUE(handle({"force", "e2e4"}).empty());
  EXPECT_FALSE(engineBusy);
  EXPECT_EQ(handle({"fen"}), (std::vector<std::string>{AFTER_E4_FEN}));
}

TEST_F(FrontEnd, TypedMoveIsAnsweredBySearch) {
  startCapture();
  handleLine("sd 3");
  handleLine("e2e4");
  // The search goes on after handleLine returns, so the capture must stay open until it is idle or
  // the move line could be missed.
  ASSERT_TRUE(waitUntilIdle());
  const std::vector<std::string> lines = stopCapture();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(startsWith(lines[0], "( tRemain="));
  EXPECT_EQ(lines[1], "Ply Value  Time    Nodes        Principal Variation");
  EXPECT_EQ(countPrefix(lines, "move "), 1);
  EXPECT_EQ(countPrefix(lines, "( tSpent="), 1);
  // Two plies: the typed move and the engine's reply, which puts White on the move again.
  EXPECT_EQ(gameBoard().gamePly, 2);
  EXPECT_EQ(gameBoard().wtm, WHITE);
}

TEST_F(FrontEnd, NewInConsoleModePrintsTotalsInTheStickyFormat) {
  EXPECT_EQ(handle({"new"}), (std::vector<std::string>{"( Total node count: 0, total time spent: 1e-11 )",
                                                       "( MNPS = 0.0000 )"}));
  // Same tiny total as before, printed differently: the rate line of the first "new" left the
  // stream in fixed notation with four decimals, and that format lasts into the next call.
  EXPECT_EQ(handle({"new"}), (std::vector<std::string>{"( Total node count: 0, total time spent: 0.0000 )",
                                                       "( MNPS = 0.0000 )"}));
  // With either protocol mode on, a new game prints no totals.
  setProtocolModes(uciMode, true);
  EXPECT_TRUE(handle({"new"}).empty());
  setProtocolModes(true, false);
  EXPECT_TRUE(handle({"ucinewgame"}).empty());
}

TEST_F(FrontEnd, NewResetsTheGameButKeepsTheSettings) {
  // Under force the move only advances the game by one ply, so "new" has a position and a mode to
  // reset and no search to wait for.
  handle({"sd 6", "force", "e2e4", "new"});
  EXPECT_EQ(timeSettings.depthLimit, 6);
  EXPECT_FALSE(forceMode);
  EXPECT_EQ(gameBoard().gamePly, 0);
  EXPECT_EQ(totalNodes, 0u);
  EXPECT_EQ(handle({"fen"}), (std::vector<std::string>{START_FEN}));
}

TEST_F(FrontEnd, LongLinesAreHandledInPieces) {
  std::istringstream in(std::string(20000, 'x') + "\nfen\n");
  startCapture();
  EXPECT_EQ(runConsole(in), 0);
  const std::vector<std::string> lines = stopCapture();
  ASSERT_EQ(lines.size(), 3u);
  // A line is cut after 16383 characters and each piece is handled as a line of its own: 16383 +
  // 3617 = 20000. The newline then ends the second piece, so the "fen" after it is read normally.
  EXPECT_EQ(lines[0], "Unknown command: " + std::string(16383, 'x'));
  EXPECT_EQ(lines[1], "Unknown command: " + std::string(3617, 'x'));
  EXPECT_EQ(lines[2], START_FEN);
}

TEST_F(FrontEnd, LoopEndsAtQuitAndAtEndOfInput) {
  struct Case {
    const char* input;
    std::vector<std::string> output;
  };
  // A carriage return does not spoil a command, nothing after quit is run, and a last line without
  // a newline still counts.
  const Case cases[] = {
      {"fen\r\nquit\nfen\n", {START_FEN}},
      {"q\nfen\n", {}},
      {"fen", {START_FEN}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // The quit of an earlier case would otherwise still stand when the next loop starts.
    withdrawQuit();
    std::istringstream in(c.input);
    startCapture();
    EXPECT_EQ(runConsole(in), 0);
    EXPECT_EQ(stopCapture(), c.output);
  }
}

TEST_F(FrontEnd, QuitDuringSearchLetsItReport) {
  std::istringstream in("xboard\nnew\ne2e4\nquit\n");
  startCapture();
  EXPECT_EQ(runConsole(in), 0);
  const std::vector<std::string> lines = stopCapture();
  // The quit is read while the reply to e2e4 may still be in the making; runConsole returns only
  // after that move is printed and the search is over.
  EXPECT_EQ(countPrefix(lines, "move "), 1);
  EXPECT_FALSE(engineBusy);
  EXPECT_FALSE(searchPending());
}

TEST_F(FrontEnd, CommandsThatReadOrResetWaitForTheSearch) {
  // An analysis has no limit of its own, so the engine is still busy when the lines below arrive.
  handle({"xboard", "analyze"});
  ASSERT_TRUE(engineBusy);
  // perft and eval are refused; setvalue stops the search and resets
  EXPECT_TRUE(handle({"perft 2", "eval"}).empty());
  // Still busy: the refused commands must leave the search running, unlike setvalue below.
  EXPECT_TRUE(engineBusy);
  EXPECT_TRUE(handle({"setvalue iid_marg 0.5"}).empty());
  EXPECT_FALSE(engineBusy);
  EXPECT_EQ(handle({"fen"}), (std::vector<std::string>{START_FEN}));
}
