// Whole lines in UCI: a variation cut where a table entry ended the search
// goes on with the table's moves to the mate its score claims, and a walk
// along stored moves stops where the game would: at a missing or illegal
// entry, a repetition, the fifty-move count, mate, or the depth searched.
#include "search/tableline.h"

#include <sstream>

#include "board/zobrist.h"
#include "search/output.h"
#include "searchtest.h"

namespace {

class TableLine : public SearchTest {
 protected:
  // plays the moves on a copy and stores each as the table's move for the
  // position it is played from
  void storeLine(const std::vector<std::string>& moves) {
    Position walk = pos;
    for (const std::string& text : moves) {
      const Move move = ::legalMove(walk, text);
      ASSERT_FALSE(isNoMove(move)) << text;
      transTable.store(keyLow(walk.hashKey), keyLock(walk.hashKey), 0, move, 1, BOUND_EXACT, 0, 0);
      ::makeTextMove(walk, text);
    }
  }
  std::string extended(const std::vector<std::string>& searched, int target) {
    Move line[MAX_PLY];
    Position walk = pos;
    for (size_t i = 0; i < searched.size(); ++i) {
      line[i] = ::legalMove(walk, searched[i]);
      ::makeTextMove(walk, searched[i]);
    }
    const int length = extendLineFromTable(pos, line, int(searched.size()), target, MAX_PLY);
    return pos.pvText(line, length, true);
  }
};

// the moves after " pv " of a UCI thinking line
std::vector<std::string> pvWords(const std::string& line) {
  std::vector<std::string> words;
  const std::size_t at = line.find(" pv ");
  if (at == std::string::npos) return words;
  std::istringstream in(line.substr(at + 4));
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// the line is legal from fen and its last move mates
bool endsInMate(const std::string& fen, const std::vector<std::string>& moves) {
  Position walk;
  if (!walk.setPosition(fen)) return false;
  for (const std::string& text : moves) {
    if (isNoMove(::legalMove(walk, text))) return false;
    ::makeTextMove(walk, text);
  }
  Move list[MAX_MOVES];
  return walk.sideToMoveInCheck() && walk.legalMoves(list) == 0;
}

TEST_F(TableLine, WalkStopsWhereTheGameWould) {
  struct Case {
    const char* name;
    std::string fen;
    std::vector<std::string> stored, searched;
    int target;
    const char* printed;
  } cases[] = {
      {"the table runs out", START_FEN, {"e2e4", "e7e5", "g1f3"}, {"e2e4"}, 10, "e2e4 e7e5 g1f3 "},
      {"the depth searched", START_FEN, {"e2e4", "e7e5", "g1f3", "b8c6"}, {"e2e4"}, 3, "e2e4 e7e5 g1f3 "},
      // the knights go out and back: the start position comes again
      {"a repetition",
       START_FEN,
       {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6"},
       {"g1f3"},
       20,
       "g1f3 g8f6 f3g1 f6g8 "},
      {"mate", START_FEN, {"f2f3", "e7e5", "g2g4", "d8h4"}, {"f2f3"}, 20, "f2f3 e7e5 g2g4 d8h4 "},
      {"stalemate", "k7/8/8/1Q6/8/8/8/7K w - - 0 1", {"b5b6"}, {}, 10, "b5b6 "},
      {"the fifty-move count",
       "4k3/8/8/8/8/8/8/R3K3 w - - 97 60",
       {"a1a2", "e8d8", "a2a3", "d8e8"},
       {"a1a2"},
       10,
       "a1a2 e8d8 a2a3 "},
      {"nothing stored", START_FEN, {}, {"d2d4", "d7d5"}, 10, "d2d4 d7d5 "},
      {"a line as long as its depth", START_FEN, {"e2e4", "e7e5", "g1f3"}, {"e2e4", "e7e5"}, 2, "e2e4 e7e5 "},
  };
  for (const Case& c : cases) {
    setUp(c.fen);
    storeLine(c.stored);
    EXPECT_EQ(extended(c.searched, c.target), c.printed) << c.name;
  }
}

// a stored move that is not legal where it is found ends the line, however
// plausible its bits: here white's e2e4, stored for the position with black to move
TEST_F(TableLine, AnIllegalStoredMoveEndsTheLine) {
  setUp(START_FEN);
  const Move e4 = legalMove("e2e4");
  Position afterE4 = pos;
  ::makeTextMove(afterE4, "e2e4");
  transTable.store(keyLow(afterE4.hashKey), keyLock(afterE4.hashKey), 0, e4, 1, BOUND_EXACT, 0, 0);
  EXPECT_EQ(extended({"e2e4"}, 10), "e2e4 ");
}

// The UCI line goes on from the table; the XBoard and console columns show
// the line as it was searched, and the search's counts stay as they were.
TEST_F(TableLine, OnlyUciLinesGoOn) {
  setUp(START_FEN);
  storeLine({"e2e4", "e7e5", "g1f3", "b8c6"});
  const Move e4 = legalMove("e2e4");
  const ThinkingReport report{6, 20, 1000, 1000.0, &e4, 1};
  setMode(Mode::Uci);
  EXPECT_EQ(pvWords(pvLineText(pos, report)), (std::vector<std::string>{"e2e4", "e7e5", "g1f3", "b8c6"}));
  for (Mode mode : {Mode::Xboard, Mode::Console}) {
    setMode(mode);
    EXPECT_EQ(pvLineText(pos, report), "6   20     0       1000         e4 ");
  }
  EXPECT_EQ(worker.counts.hashProbes, 0u);
}

// Forced mates, searched twice as in a game, where the table the first
// search left cuts the second one's line short: the printed line reaches
// the mate its score claims, and the reply to ponder on comes from it.
TEST_F(TableLine, MateLinesReachTheMate) {
  struct Case {
    const char* fen;
    int mateIn, depth;
  } cases[] = {
      {"k7/6p1/6R1/8/8/K4R2/8/8 w - - 0 1", 2, 4}, {"8/2K5/8/k7/3Q4/8/8/8 w - - 0 1", 2, 4},
      {"8/8/4B3/k2K4/8/7R/8/8 w - - 0 1", 3, 5},   {"1k6/7p/8/4K3/R7/8/R7/8 w - - 0 1", 3, 6},
      {"8/1k6/8/1K6/1Q6/8/8/8 w - - 0 1", 3, 6},   {"1k1K4/7R/8/8/8/8/8/8 w - - 0 1", 4, 9},
      {"8/8/8/2K3Q1/8/8/8/k7 w - - 0 1", 4, 9},    {"5k2/7K/8/8/8/8/3R4/4B3 w - - 0 1", 4, 9},
      {"8/8/5K2/8/8/8/6Q1/3k4 w - - 0 1", 4, 9},   {"8/8/k7/8/4K3/7Q/8/8 w - - 0 1", 6, 13},
      {"5K2/8/6k1/8/8/8/8/7Q w - - 0 1", 5, 11},   {"8/8/4QK2/k7/8/8/8/8 w - - 0 1", 6, 13},
  };
  for (const Case& c : cases) {
    setUp(c.fen);
    setUntimedSearch(c.depth);
    runCapturedSearch();
    worker.pos = gameBoard();
    const std::vector<std::string> lines = runCapturedSearch();
    const auto info = linesStartingWith(lines, "info depth ");
    ASSERT_FALSE(info.empty()) << c.fen;
    const std::string& last = info.back();
    const std::vector<std::string> printedLine = pvWords(last);
    EXPECT_NE(last.find(" score mate " + std::to_string(c.mateIn) + " "), std::string::npos)
        << c.fen << ": " << last;
    EXPECT_LT(int(worker.pv[0].length), 2 * c.mateIn - 1) << c.fen << ": the searched line was not cut";
    EXPECT_EQ(int(printedLine.size()), 2 * c.mateIn - 1) << c.fen << ": " << last;
    EXPECT_TRUE(endsInMate(c.fen, printedLine)) << c.fen << ": " << last;
    // the searched line has one move: the reply to ponder on is the table's
    if (worker.pv[0].length == 1 && printedLine.size() >= 2) {
      EXPECT_TRUE(printed(lines, "bestmove " + printedLine[0] + " ponder " + printedLine[1])) << c.fen;
    }
  }
}

}  // namespace
