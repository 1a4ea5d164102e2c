// The number of best lines from both protocols and the console, and a
// search in each that prints its lines together, depth by depth.
#include "search/multipv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "frontend_fixture.h"

namespace {

// Feeds command lines to the engine as UCI, XBoard and the console would send them and checks how
// many best lines it keeps and prints. The first test covers setting the count and the messages
// for bad values. The later ones run real searches, capture the output between startCapture and
// stopCapture, and sort the thinking lines by depth to check their number, order and labels. The
// count and the protocol modes are engine-wide state, so the table-driven tests call
// resetEngineState before each case.
TEST_F(FrontEnd, MultiPvFromEveryProtocol) {
  struct Case {
    const char* mode;
    const char* line;
    int lines;
    // The complete expected output, compared line for line; an empty list means the setting must
    // be taken without a word.
    std::vector<std::string> printed;
  } cases[] = {
      {"uci", "setoption name MultiPV value 3", 3, {}},
      {"uci", "setoption name MultiPV value 256", 256, {}},
      {"uci",
       "setoption name MultiPV value 0",
       1,
       {"info string MultiPV 0 is out of range 1 to 256: clamped to 1"}},
      {"uci",
       "setoption name MultiPV value 300",
       256,
       {"info string MultiPV 300 is out of range 1 to 256: clamped to 256"}},
      {"uci",
       "setoption name MultiPV value all",
       1,
       {"info string MultiPV needs a number of lines from 1 to 256, not 'all'"}},
      {"uci", "setoption name multipv value 2", 1, {"info string unknown option 'multipv'"}},
      {"xboard", "option MultiPV=4", 4, {}},
      {"xboard", "option MultiPV=-1", 1, {"telluser MultiPV -1 is out of range 1 to 256: clamped to 1"}},
      {"xboard", "option MultiPV", 1, {"telluser MultiPV needs a number of lines from 1 to 256"}},
      {"console", "multipv 2", 2, {}},
      {"console", "multipv", 1, {"multipv needs a number of lines from 1 to 256"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Without the reset, the 256 of an earlier row would still stand when 'all' is refused, and
    // the expected 1 would not hold.
    resetEngineState();
    if (std::string(c.mode) == "uci") enterUciMode();
    // Only the XBoard flag is turned on; the UCI flag is passed through as it stands. The console
    // rows set neither.
    if (std::string(c.mode) == "xboard") setProtocolModes(uciMode, true);
    EXPECT_EQ(handle({c.line}), c.printed);
    EXPECT_EQ(multiPv(), c.lines);
  }
}

// the first word of each thinking line's moves, depth by depth
std::map<int, std::vector<std::string>> firstMovesByDepth(const std::vector<std::string>& lines) {
  // Both line formats end in the moves, so each branch only has to leave the stream just before
  // the first one. "info depth 4 ... pv e2e4 e7e5" and "4 35 2 1234 e2e4 e7e5" both add e2e4 under
  // depth 4.
  std::map<int, std::vector<std::string>> found;
  for (const std::string& line : lines) {
    if (!isThinkingLine(line) || startsWith(line, "info nodes ")) continue;
    std::istringstream words(line);
    std::string word;
    int depth = -1;
    if (startsWith(line, "info depth ")) {
      words >> word >> word >> depth;
      while (words >> word && word != "pv") {
      }
    } else {
      std::string score, time, nodes;
      words >> depth >> score >> time >> nodes;
    }
    // A line without moves, or a UCI line without "pv", leaves the stream failed, so nothing is
    // recorded for it.
    if (words >> word) found[depth].push_back(word);
  }
  return found;
}

TEST_F(FrontEnd, MultiPvLinesInEveryProtocol) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* result;  // the result line starts so
  } cases[] = {
      {"UCI", {"uci", "setoption name MultiPV value 2", "position startpos", "go depth 4"}, "bestmove "},
      {"XBoard", {"xboard", "protover 2", "option MultiPV=2", "sd 4", "go"}, "move "},
      {"console", {"multipv 2", "sd 4", "go"}, "move "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetEngineState();
    startCapture();
    for (const std::string& line : c.lines) handleLine(line);
    // The go command returns while the search is still running, so the capture must stay open
    // until the engine is idle or the last depths and the result would be missed.
    ASSERT_TRUE(waitUntilIdle());
    const std::vector<std::string> printed = stopCapture();
    const auto byDepth = firstMovesByDepth(printed);
    ASSERT_EQ(byDepth.size(), 3u);  // depths 2, 3 and 4
    for (const auto& [depth, moves] : byDepth) {
      ASSERT_EQ(moves.size(), 2u) << "depth " << depth;
      EXPECT_NE(moves[0], moves[1]) << "depth " << depth;
    }
    int numbered = 0;
    for (const std::string& line : printed) numbered += line.find(" multipv ") != std::string::npos;
    // Three depths of two lines give 6 numbered lines under UCI; the other two formats carry no
    // "multipv" label.
    EXPECT_EQ(numbered, std::string(c.what) == "UCI" ? 6 : 0);
    EXPECT_EQ(countPrefix(printed, c.result), 1);
  }
}

// XBoard's status bar shows the last line it got: under XBoard line 1, the
// best, comes last at every depth and is the move played; UCI numbers the
// lines and gives them best first.
TEST_F(FrontEnd, XboardShowsLineOneLast) {
  const char* const fen = "r1bq1rk1/pp3ppp/2n2n2/3p4/1b1P4/2NB1N2/PP3PPP/R1BQ1RK1 w - - 0 10";
  for (const bool uci : {false, true}) {
    SCOPED_TRACE(uci ? "UCI" : "XBoard");
    resetEngineState();
    startCapture();
    const std::vector<std::string> lines =
        uci ? std::vector<std::string>{"uci", "setoption name MultiPV value 3",
                                       std::string("position fen ") + fen, "go depth 6"}
            : std::vector<std::string>{
                  "xboard", "protover 2", "option MultiPV=3", "sd 6", std::string("setboard ") + fen, "go"};
    for (const std::string& line : lines) handleLine(line);
    ASSERT_TRUE(waitUntilIdle());
    const std::vector<std::string> printed = stopCapture();
    // depth -> the scores in the order printed
    std::map<int, std::vector<int>> scores;
    for (const std::string& line : printed) {
      // An "info nodes" line has no depth; read by position below, its node count would become a
      // bogus depth and upset the count of depths.
      if (!isThinkingLine(line) || startsWith(line, "info nodes ")) continue;
      std::istringstream words(line);
      std::string word;
      int depth = 0, score = 0;
      // Read by position: "info depth 4 multipv 1 score cp 35" gives depth 4, skips four words and
      // gives score 35. A new field before the score would shift this.
      if (uci)
        words >> word >> word >> depth >> word >> word >> word >> word >> score;
      else
        words >> depth >> score;
      scores[depth].push_back(score);
    }
    ASSERT_EQ(scores.size(), 5u);  // depths 2 to 6
    for (const auto& [depth, shown] : scores) {
      SCOPED_TRACE(depth);
      ASSERT_EQ(shown.size(), 3u);
      const int best = uci ? shown.front() : shown.back();
      EXPECT_EQ(best, *std::max_element(shown.begin(), shown.end()));
      EXPECT_GE(shown[uci ? 1 : 0], shown[uci ? 2 : 1]);  // line 2, then line 3
    }
  }
}

// A count set while the engine thinks is for the next search.
TEST_F(FrontEnd, MultiPvDuringASearchIsForTheNext) {
  startCapture();
  handleLine("uci");
  handleLine("go infinite");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the search is under way
  handleLine("setoption name MultiPV value 3");
  // Leaves the running search time to print more lines, which would show a label if it had taken
  // up the new count.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  handleLine("stop");
  handleLine("go depth 3");
  ASSERT_TRUE(waitUntilIdle());
  const std::vector<std::string> printed = stopCapture();
  // The first bestmove ends the infinite search, so it divides the output of the two searches.
  const auto firstResult = std::find_if(printed.begin(), printed.end(),
                                        [](const std::string& l) { return startsWith(l, "bestmove "); });
  ASSERT_NE(firstResult, printed.end());
  for (auto line = printed.begin(); line != firstResult; ++line)
    EXPECT_EQ(line->find(" multipv "), std::string::npos) << *line;
  // Counting only third lines gives one match per depth, and shows that the second search really
  // used all three.
  EXPECT_EQ(std::count_if(firstResult, printed.end(),
                          [](const std::string& l) { return l.find(" multipv 3 ") != std::string::npos; }),
            2);  // depths 2 and 3
}

}  // namespace
