// The options beyond the table size, through both protocols: the opening
// book (made by polyglot from a few of our own games), Clear Hash, Move
// Overhead, go searchmoves, and the line an unknown option gets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "board/position.h"
#include "frontend/uci.h"
#include "frontend_fixture.h"
#include "hash/transtable.h"

namespace {
// what a whole search printed, thinking lines included, up to its end
std::vector<std::string> searchLines(const std::vector<std::string>& lines) {
  startCapture();
  for (const std::string& line : lines) {
    joinFinishedSearch();
    handleLine(line);
  }
  EXPECT_TRUE(waitUntilIdle());
  return stopCapture();
}

std::string resultOf(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (startsWith(line, "bestmove ") || startsWith(line, "move ")) return line;
  return "";
}

bool polyglotInstalled() {
  return std::system("command -v polyglot >/dev/null 2>&1 || test -x /usr/games/polyglot") == 0;
}

// The book of tests/frontend/selfplay.pgn, ten games of ours: from the start
// b1c3 seven times and g1f3 three times, and the two orders of the first four
// moves meet in one position, where d2d4 was played.
class Options : public FrontEnd {
 protected:
  void SetUp() override {
    FrontEnd::SetUp();
    char dir[] = "/tmp/tarvik options-XXXXXX";  // a space, as file names may have
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    FrontEnd::TearDown();
    std::filesystem::remove_all(dir_);
  }
  std::string makeBook() {
    if (!polyglotInstalled()) return "";
    const std::string book = dir_ + "/selfplay.bin";
    const std::string command = "PATH=\"$PATH:/usr/games\" polyglot make-book -pgn '" +
                                std::string(TARVIK_SOURCE_DIR) + "/tests/frontend/selfplay.pgn' -bin '" +
                                book + "' -min-game 1 >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? book : "";
  }
  std::string dir_;
};
}  // namespace

TEST_F(Options, BookMovesInEveryProtocol) {
  const std::string book = makeBook();
  if (book.empty()) {
    if (std::getenv("CI")) FAIL() << "polyglot is not installed (Debian: polyglot)";
    GTEST_SKIP() << "polyglot is not installed (Debian: polyglot)";
  }
  struct Case {
    const char* what;
    bool uci, xboard;
    std::vector<std::string> lines;
    std::set<std::string> thinking;  // the book line, one of these; none: a search
    std::set<std::string> results;
  };
  const std::string start = "position startpos";
  const Case cases[] = {
      {"UCI from the start",
       true,
       false,
       {start, "go wtime 60000 btime 60000"},
       {"info string book b1c3", "info string book g1f3"},
       {"bestmove b1c3", "bestmove g1f3"}},
      {"UCI, one order of a transposition",
       true,
       false,
       {start + " moves b1c3 b8c6 g1f3 g8f6", "go depth 9"},
       {"info string book d2d4"},
       {"bestmove d2d4"}},
      {"UCI, the other order",
       true,
       false,
       {start + " moves g1f3 g8f6 b1c3 b8c6", "go depth 9"},
       {"info string book d2d4"},
       {"bestmove d2d4"}},
      {"UCI out of book", true, false, {start + " moves e2e4", "go depth 3"}, {}, {}},
      {"UCI analysis", true, false, {start, "go infinite", "stop"}, {}, {}},
      {"UCI pondering", true, false, {start, "go ponder wtime 60000 btime 60000", "stop"}, {}, {}},
      {"XBoard",
       false,
       true,
       {"new", "go"},
       {"0   0      0       0            Nc3 (book)", "0   0      0       0            Nf3 (book)"},
       {"move b1c3", "move g1f3"}},
      {"XBoard, Black to answer",
       false,
       true,
       {"new", "force", "b1c3", "go"},
       {"0   0      0       0            Nc6 (book)"},
       {"move b8c6"}},
      {"console", false, false, {"b1c3"}, {"0   0      0       0            Nc6 (book)"}, {"move b8c6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetEngineState();
    setProtocolModes(c.uci, c.xboard);
    const std::string on = c.uci ? "setoption name OwnBook value true" : "option OwnBook=1";
    const std::string file = c.uci ? "setoption name Book File value " + book : "option Book File=" + book;
    EXPECT_TRUE(handle({on, file}).empty());
    const std::vector<std::string> lines = searchLines(c.lines);
    const std::string result = resultOf(lines);
    if (c.thinking.empty()) {
      // a search: thinking of its own, and no word of the book
      EXPECT_FALSE(lines.empty());
      for (const std::string& line : lines) EXPECT_EQ(line.find("book"), std::string::npos) << line;
      EXPECT_TRUE(c.uci ? startsWith(result, "bestmove ") : startsWith(result, "move "));
      continue;
    }
    // the book line and the result, nothing else: no header, no statistics
    ASSERT_EQ(lines.size(), 2u) << lines.back();
    EXPECT_TRUE(c.thinking.count(lines[0])) << lines[0];
    EXPECT_TRUE(c.results.count(lines[1])) << lines[1];
    // the move named in the book line is the one played
    EXPECT_EQ(std::distance(c.thinking.begin(), c.thinking.find(lines[0])),
              std::distance(c.results.begin(), c.results.find(lines[1])));
  }
  // with the book off, the same start is searched
  resetEngineState();
  enterUciMode();
  handle({"setoption name Book File value " + book, "setoption name OwnBook value false"});
  const std::vector<std::string> searched = searchLines({start, "go depth 3"});
  EXPECT_TRUE(startsWith(searched.front(), "info depth ")) << searched.front();
}

// A file that is no book is named in one line; the engine searches instead.
TEST_F(Options, BadBookIsReportedAndLeftOut) {
  const std::string text = dir_ + "/notes.txt";
  std::ofstream(text) << "not a book\n";
  struct Case {
    bool uci, xboard;
    std::string line;
    std::string message;
  };
  const Case cases[] = {
      {true, false, "setoption name Book File value " + dir_ + "/none.bin",
       "info string book file '" + dir_ + "/none.bin' cannot be opened: playing without a book"},
      {false, true, "option Book File=" + text,
       "telluser book file '" + text +
           "' is no Polyglot book: its 11 bytes are no whole number of entries: playing without a book"},
      {false, false, "option Book File=" + dir_,
       "book file '" + dir_ + "' is no file: playing without a book"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    resetEngineState();
    setProtocolModes(c.uci, c.xboard);
    EXPECT_TRUE(handle({c.uci ? "setoption name OwnBook value true" : "option OwnBook=1"}).empty());
    EXPECT_EQ(handle({c.line}), std::vector<std::string>{c.message});
    const std::vector<std::string> lines =
        searchLines({c.uci ? "position startpos" : "new", c.uci ? "go depth 3" : "sd 3", c.uci ? "" : "go"});
    EXPECT_FALSE(resultOf(lines).empty());
    for (const std::string& line : lines) EXPECT_EQ(line.find("book"), std::string::npos) << line;
  }
}

// What a lookup finds wrong is said in one line before the answer: a
// malformed entry, left out, or keys out of order, which end the book.
TEST_F(Options, LookupFaultsAreReportedInOneLine) {
  // entries for the start: key, move (from << 6 | to), weight, as 16 bytes
  const auto entries = [](std::initializer_list<std::pair<uint64_t, uint16_t>> list) {
    std::string bytes;
    for (const auto& [key, move] : list) {
      for (int shift = 56; shift >= 0; shift -= 8) bytes += char((key >> shift) & 0xFF);
      bytes += {char(move >> 8), char(move & 0xFF), char(0), char(1), char(0), char(0), char(0), char(0)};
    }
    return bytes;
  };
  constexpr uint64_t START_KEY = 0x463B96181691FC9CULL;
  constexpr uint16_t E2E4 = 12 << 6 | 28;
  const std::string malformed = dir_ + "/malformed.bin", unsorted = dir_ + "/unsorted.bin";
  std::ofstream(malformed, std::ios::binary) << entries({{START_KEY, 0}, {START_KEY, E2E4}});
  std::ofstream(unsorted, std::ios::binary) << entries(
      {{1, E2E4}, {START_KEY + 9, E2E4}, {START_KEY, E2E4}, {START_KEY, E2E4}, {~uint64_t(0), E2E4}});
  struct Case {
    std::string path;
    std::string message;
    std::string result;  // empty: searched
  } cases[] = {
      {malformed,
       "info string book file '" + malformed +
           "' has a malformed entry for this position: entry 0, move 0x0000, left out",
       "bestmove e2e4"},
      {unsorted,
       "info string book file '" + unsorted +
           "' is no Polyglot book: its entries are not sorted by key: playing without a book",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    resetEngineState();
    enterUciMode();
    EXPECT_TRUE(
        handle({"setoption name OwnBook value true", "setoption name Book File value " + c.path}).empty());
    const std::vector<std::string> lines = searchLines({"position startpos", "go depth 3"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), c.message);
    if (c.result.empty()) {
      EXPECT_TRUE(startsWith(lines[1], "info depth ")) << lines[1];
    } else {
      EXPECT_EQ(lines, (std::vector<std::string>{c.message, "info string book e2e4", c.result}));
    }
  }
}

TEST_F(Options, ClearHashIdleAndWhileSearching) {
  enterUciMode();
  handle({"setoption name Hash value 1", "position startpos"});
  searchLines({"go depth 5"});
  ASSERT_GT(transTable.usedBytes(), 0u);
  EXPECT_TRUE(handle({"setoption name Clear Hash"}).empty());
  EXPECT_EQ(transTable.usedBytes(), 0u);

  // during a search the table is the search's: it is cleared once the search
  // has stopped, and the search is not cut short for it
  for (const bool clear : {false, true}) {
    SCOPED_TRACE(clear ? "with Clear Hash" : "without");
    startCapture();
    handleLine("go infinite");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    if (clear) handleLine("setoption name Clear Hash");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(engineBusy);
    handleLine("stop");
    const std::vector<std::string> lines = stopCapture();
    EXPECT_EQ(resultOf(lines).substr(0, 9), "bestmove ");
    EXPECT_EQ(transTable.usedBytes() == 0, clear);
  }
  // XBoard's button
  setProtocolModes(false, true);
  searchLines({"sd 4", "go"});
  ASSERT_GT(transTable.usedBytes(), 0u);
  EXPECT_TRUE(handle({"option Clear Hash"}).empty());
  EXPECT_EQ(transTable.usedBytes(), 0u);
  handle({"setoption name Hash value 64"});
}

// The overhead comes off every share, whatever the clock; 0 leaves it whole.
TEST_F(Options, MoveOverheadShrinksTheShare) {
  enterUciMode();
  struct Case {
    const char* go;
    int overheadMs;
    double share;  // microseconds
  };
  const Case cases[] = {
      {"movetime 1000", 0, 1000000.0},
      {"movetime 1000", 300, 700000.0},
      {"wtime 60000 btime 60000", 0, 937500.0},
      {"wtime 60000 btime 60000", 300, 637500.0},
      {"movetime 200", 300, 0.0},
      {"depth 5", 300, std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.go) + " with " + std::to_string(c.overheadMs));
    resetEngineState();
    enterUciMode();
    EXPECT_TRUE(handle({"setoption name Move Overhead value " + std::to_string(c.overheadMs)}).empty());
    handle({"position startpos"});
    parseGoParameters(c.go);
    computeTimeToThink(gameBoard().gamePly);
    EXPECT_DOUBLE_EQ(timeSettings.timeToThink, c.share);
  }
  // and the search keeps to it: 450 ms of a 500 ms move, 50 ms with 400 ms kept back
  for (const int overhead : {0, 400}) {
    resetEngineState();
    setProtocolModes(uciMode, true);
    handle({"option Move Overhead=" + std::to_string(overhead), "st 0.5"});
    searchLines({"go"});
    EXPECT_GE(timeSettings.timeSpent, overhead == 0 ? 440000.0 : 40000.0);
    EXPECT_LT(timeSettings.timeSpent,
              overhead == 0 ? 5000000.0 : 400000.0);  // loose: a loaded machine is slow to stop
  }
}

TEST_F(Options, BadValuesAndUnknownNames) {
  struct Case {
    bool uci, xboard;
    const char* line;
    const char* message;  // none: taken silently
  };
  const Case cases[] = {
      {true, false, "setoption name Move Overhead value 5000", nullptr},
      {true, false, "setoption name Move Overhead value 5001",
       "info string Move Overhead 5001 is out of range 0 to 5000: clamped to 5000"},
      {true, false, "setoption name Move Overhead value -1",
       "info string Move Overhead -1 is out of range 0 to 5000: clamped to 0"},
      {true, false, "setoption name Move Overhead value soon",
       "info string Move Overhead needs a number of ms from 0 to 5000, not 'soon'"},
      {true, false, "setoption name OwnBook value yes",
       "info string OwnBook needs the value true or false, not 'yes'"},
      {true, false, "setoption name Book File value <empty>", nullptr},
      {true, false, "setoption name Book File value", nullptr},
      {true, false, "setoption name Foo value 1", "info string unknown option 'Foo'"},
      {true, false, "setoption name ownbook value true", "info string unknown option 'ownbook'"},
      {true, false, "setoption name Move value Overhead 10", "info string unknown option 'Move'"},
      {false, true, "option Move Overhead=7", nullptr},
      {false, true, "option OwnBook=0", nullptr},
      {false, true, "option OwnBook", "telluser OwnBook needs the value true or false"},
      {false, true, "option Foo=1", "telluser unknown option 'Foo'"},
      {false, true, "option", "telluser unknown option ''"},
      {false, false, "option Hash=1", "unknown option 'Hash'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    setProtocolModes(c.uci, c.xboard);
    const std::vector<std::string> lines = handle({c.line});
    if (c.message)
      EXPECT_EQ(lines, std::vector<std::string>{c.message});
    else
      EXPECT_TRUE(lines.empty()) << lines.front();
  }
  EXPECT_EQ(timeSettings.moveOverhead, 7000.0);  // the last value taken
}

// The root searches only the listed legal moves; the others are named. Here
// the queen on d5 hangs: without a list every search takes it.
TEST_F(Options, GoSearchMoves) {
  enterUciMode();
  const std::string position = "position fen 4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1";
  struct Case {
    const char* go;
    std::set<std::string> best;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"go depth 4", {"d2d5"}, {}},
      {"go depth 4 searchmoves e1f1", {"e1f1"}, {}},
      {"go searchmoves e1f1 e1f2 depth 4", {"e1f1", "e1f2"}, {}},
      {"go depth 4 searchmoves d2d5 e1f1 e1e2", {"d2d5"}, {}},
      {"go depth 4 searchmoves e1d2 a1a2 e1f1 e2e4",
       {"e1f1"},
       {"info string searchmoves: 'e1d2' is no legal move here and is left out",
        "info string searchmoves: 'a1a2' is no legal move here and is left out",
        "info string searchmoves: 'e2e4' is no legal move here and is left out"}},
      {"go depth 4 searchmoves a1a2",
       {"d2d5"},
       {"info string searchmoves: 'a1a2' is no legal move here and is left out"}},
      {"go depth 4 searchmoves", {"d2d5"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.go);
    const std::vector<std::string> lines = searchLines({position, c.go});
    std::vector<std::string> messages;
    for (const std::string& line : lines) {
      if (startsWith(line, "info string")) messages.push_back(line);
      const std::size_t pv = line.find(" pv ");
      if (pv != std::string::npos) {
        EXPECT_TRUE(c.best.count(line.substr(pv + 4, 4))) << line;
      }
    }
    EXPECT_EQ(messages, c.messages);
    const std::string result = resultOf(lines);
    EXPECT_TRUE(c.best.count(result.substr(9, 4))) << result;
  }
  // every legal move in the list is as good as no list
  handle({position});
  Position board = gameBoard();
  Move legal[MAX_MOVES];
  const int legalCount = board.legalMoves(legal);
  std::string all = "go depth 4 searchmoves";
  for (int i = 0; i < legalCount; i++) all += " " + board.moveText(legal[i], board.wtm);
  ASSERT_EQ(legalCount, 15);
  EXPECT_EQ(resultOf(searchLines({position, all})).substr(0, 13), "bestmove d2d5");

  // also after infinite, where every other word is left alone; the list
  // counts for that one search only
  std::vector<std::string> lines =
      searchLines({position, "go infinite depth 2 searchmoves e1f1 e1f2", "stop"});
  EXPECT_TRUE(resultOf(lines).substr(0, 13) == "bestmove e1f1" ||
              resultOf(lines).substr(0, 13) == "bestmove e1f2")
      << resultOf(lines);
  lines = searchLines({position, "go depth 4"});
  EXPECT_EQ(resultOf(lines).substr(0, 13), "bestmove d2d5");
}
