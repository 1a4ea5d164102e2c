// What a search prints, line by line against fixtures: thinking lines in
// both formats, the UCI current-move line, the result in each mode, the
// console header and the statistics block with its sticky one-decimal format.
#include "timectl/output.h"

#include "../search/searchtest.h"
#include "textout.h"

namespace {

// Checks the text a search sends out by setting the search's globals by hand, calling the function
// that formats or reports, and comparing whole lines. setOpeningLine supplies a board and a
// two-move variation for tests that run no search; depth, counters and mode are then set on top of
// it. Returned text is compared directly, while printed text is caught between startCapture and
// stopCapture. The last two tests run a real search and check the frame of its output, not its
// scores or node totals.
class SearchOutput : public SearchTest {
 protected:
  // the variation e2e4 e7e5 at ply 0 of the initial position
  void setOpeningLine() {
    // e7e5 can be looked up as a legal move only with Black to move, so e2e4 is played first and
    // then taken back. The board must stand at the initial position again, because the variation
    // is printed and played from there.
    setUp(START_FEN);
    const Move e4 = legalMove("e2e4");
    makeTextMove("e2e4");
    const Move e5 = legalMove("e7e5");
    unmakeMove(e4);
    pv[0].length = 2;
    pv[0].moves[0] = e4;
    pv[0].moves[1] = e5;
    saveScores();
  }
};

TEST_F(SearchOutput, UciThinkingLine) {
  setOpeningLine();
  iterationDepth = 5;
  nodes = 12345;
  setMode(Mode::Uci);
  // Time goes in as microseconds and comes out as whole milliseconds, cut rather than rounded:
  // 1234567 gives 1234.
  EXPECT_EQ(pvLineText(34, 1234567.0), "info depth 5 score cp 34 time 1234 nodes 12345 pv e2e4 e7e5 ");
  // The mate cases fit a score of 32000 less the plies to mate, turned into moves by rounding up:
  // 31997 is three plies, so mate 2, and -31996 is four plies, so mate -2. At 31899 the score
  // still prints as centipawns.
  struct Case {
    int score;
    const char* text;
  } cases[] = {
      {31999, " score mate 1 "},   {31997, " score mate 2 "},     {31998, " score mate 1 "},
      {-31998, " score mate -1 "}, {-31997, " score mate -2 "},   {-31996, " score mate -2 "},
      {31899, " score cp 31899 "}, {-31899, " score cp -31899 "}, {0, " score cp 0 "},
  };
  for (const Case& c : cases) {
    const std::string line = pvLineText(c.score, 0);
    EXPECT_NE(line.find(c.text), std::string::npos) << c.score << ": " << line;
  }
}

TEST_F(SearchOutput, XboardAndConsoleThinkingColumns) {
  for (Mode mode : {Mode::Xboard, Mode::Console}) {
    setOpeningLine();
    iterationDepth = 5;
    nodes = 12345;
    setMode(mode);
    // Here time is in centiseconds, so 1234567 microseconds gives 123. Depth, score, time and
    // nodes fill 4, 7, 8 and 13 characters, and the moves are in short form, e4 instead of e2e4.
    EXPECT_EQ(pvLineText(34, 1234567.0), "5   34     123     12345        e4 e5 ");
    // mate scores stay raw numbers; wide values push the next column on
    EXPECT_EQ(pvLineText(31999, 98765432.0), "5   31999  9876    12345        e4 e5 ");
    iterationDepth = 12;
    nodes = 123456789012ull;
    EXPECT_EQ(pvLineText(-250, 0), "12  -250   0       123456789012 e4 e5 ");
  }
}

TEST_F(SearchOutput, UciCurrentMoveLine) {
  setUp(START_FEN);
  // The line takes its move from the root list at rootMoveIndex, not from the variation. The index
  // counts from zero and the printed number from one.
  rootMoves[0] = legalMove("g1f3");
  rootMoveCount = 1;
  rootMoveIndex = 0;
  saveScores();
  makeMove(rootMoves[0]);
  nodes = 1000;
  // 1000 nodes at 1000000 nodes a second is 1000 microseconds, one more than the 999 passed in.
  EXPECT_EQ(currentMoveText(999.0), "info nodes 1000 nps 1000000 currmove g1f3 currmovenumber 1 hashfull 0");
  unmakeMove(rootMoves[0]);

  setUp("8/1P4k1/8/8/8/8/6K1/8 w - - 0 1");
  rootMoves[2] = withFlags(legalMove("b7b8n"), moveFlags(legalMove("b7b8n")));
  rootMoveIndex = 2;
  saveScores();
  makeMove(rootMoves[2]);
  nodes = 0;
  // No nodes and no time must still give a rate of 0. Index 2 prints as number 3, and the
  // promotion piece follows the squares.
  EXPECT_EQ(currentMoveText(0), "info nodes 0 nps 0 currmove b7b8n currmovenumber 3 hashfull 0");
  unmakeMove(rootMoves[2]);
}

TEST_F(SearchOutput, UciBestmoveWithAndWithoutPonder) {
  struct Case {
    int pvLength;
    bool infinite;
    const char* line;
  } cases[] = {
      {2, false, "bestmove e2e4 ponder e7e5"},
      {2, true, "bestmove e2e4"},   // go infinite never names a ponder move
      {1, false, "bestmove e2e4"},  // nothing to ponder on
  };
  for (const Case& c : cases) {
    setOpeningLine();
    setMode(Mode::Uci);
    // Only the length is cut: e7e5 stays in moves[1], so the ponder move must be left out because
    // of the length and not because the slot is empty.
    pv[0].length = uint8_t(c.pvLength);
    // No search has run to count the root moves, so the initial position's 20 legal moves are
    // entered by hand.
    rootMoveCount = 20;
    analyzeMode = c.infinite;
    const std::string fen = fenString();
    startCapture();
    reportSearchResult();
    const auto lines = stopCapture();
    EXPECT_EQ(lines, std::vector<std::string>{c.line});
    EXPECT_EQ(fenString(), fen) << "UCI does not play the move itself";
    EXPECT_TRUE(searchFinished);
    analyzeMode = false;
  }
}

TEST_F(SearchOutput, XboardPlaysTheMoveThenPrintsIt) {
  setOpeningLine();
  setMode(Mode::Xboard);
  rootMoveCount = 20;
  startCapture();
  reportSearchResult();
  EXPECT_EQ(stopCapture(), std::vector<std::string>{"move e2e4"});
  // The en passant field is "-" even after a double step; no black pawn stands where it could
  // capture on e3.
  EXPECT_EQ(fenString(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
}

TEST_F(SearchOutput, MoveThatCannotBePlayedIsReported) {
  setOpeningLine();
  setMode(Mode::Xboard);
  rootMoveCount = 20;
  // Only the target square changes. The piece slot is kept, which is why the text below still
  // starts from e2.
  pv[0].moves[0] = encodeMove(E5, moveSlot(pv[0].moves[0]), 0);  // the e-pawn, three squares on
  startCapture();
  reportSearchResult();
  const std::vector<std::string> expected = {"tellusererror err01", "resign", "move e2e5"};
  EXPECT_EQ(stopCapture(), expected);
}

TEST_F(SearchOutput, ConsoleResultCarriesTheStatisticsBlock) {
  setOpeningLine();
  setMode(Mode::Console);
  rootMoveCount = 20;
  nodes = 1000;
  qNodes = 250;
  // The five shares are parts of this total: 6 of 8 is 75.0% and 1 of 8 is 12.5%.
  cutCount = 8;
  const uint64_t cuts[5] = {6, 1, 1, 0, 0};
  std::copy(cuts, cuts + 5, cutAtMove);
  qCutCount = 0;
  std::fill(qCutAtMove, qCutAtMove + 5, 0);
  hashProbes = 40;
  hashValueCuts = 10;
  hashMoveTries = 0;
  hashMoveCuts = 0;
  nullMoveProbes = 3;
  nullMoveCutoffs = 1;
  futilityProbes = 0;
  futilityHits = 0;
  killer1Probes = 0;
  killer1Hits = 0;
  killer2Probes = 0;
  killer2Hits = 0;
  timeSpent = 2500000;
  transTable.clear();
  // The capacity is read from the table, so the expected text holds for whatever size it has.
  const std::string entries = std::to_string(uint64_t(transTable.bucketCount) * transTable.bucketSize);
  startCapture();
  reportSearchResult();
  const std::vector<std::string> expected = {
      "move e2e4",
      "( nodes = 1000, cuts = [75.0 12.5 12.5 0.0 0.0 ]% )",
      "( q_nodes = 250, q_cuts = [0.0 0.0 0.0 0.0 0.0 ]%, q/n = 25.0% )",
      "( hash probes = 40, cuts by val = 25.0%, cuts by best move = 0.0% )",
      "( hash full = 0% (0/" + entries + " entries )",
      "( null move probes = 3, cutoffs = 33.3% )",
      "( futility probes = 1, hits = 0.0% )",  // a zero denominator becomes 1, for good
      "( killer1 probes = 1, hits = 0.0% )",
      "( killer2 probes = 1, hits = 0.0% )",
      "( tSpent=2.5 )",
  };
  EXPECT_EQ(stopCapture(), expected);
  EXPECT_EQ(killer2Probes, 1u);
  EXPECT_EQ(realFormat, RealFormat::Fixed1);
}

// the header's seconds follow the console's sticky format
TEST_F(SearchOutput, ConsoleHeaderBeforeAndAfterAStatisticsBlock) {
  setMode(Mode::Console);
  setTimeDefaults();
  setUp(START_FEN);
  timeExact = false;
  startCapture();
  prepareSearch();
  // The default five minutes are spread over 32 moves and halved: 300 / 32 * 0.5 = 4.6875.
  std::vector<std::string> expected = {"( tRemain=300, t2thnk=4.6875, tExact = false  )",
                                       "Ply Value  Time    Nodes        Principal Variation"};
  EXPECT_EQ(stopCapture(), expected);

  realFormat = RealFormat::Fixed1;
  setUp(START_FEN);
  startCapture();
  prepareSearch();
  expected[0] = "( tRemain=300.0, t2thnk=4.7, tExact = false  )";
  EXPECT_EQ(stopCapture(), expected);
}

TEST_F(SearchOutput, ConsoleSearchPrintsHeaderLinesMoveAndStatistics) {
  setMode(Mode::Console);
  setUp(START_FEN);
  setUntimedSearch(3);
  const auto lines = runCapturedSearch();
  // Two header lines, at least one thinking line, the move and nine lines of statistics. The nine
  // at the end put the move at size() - 10.
  ASSERT_GE(lines.size(), 2u + 1 + 1 + 9);
  EXPECT_EQ(lines[0].rfind("( tRemain=", 0), 0u);
  EXPECT_EQ(lines[1], "Ply Value  Time    Nodes        Principal Variation");
  EXPECT_EQ(lines[2].rfind("2   ", 0), 0u) << lines[2];
  EXPECT_EQ(lines[lines.size() - 10].rfind("move ", 0), 0u);
  EXPECT_EQ(lines.back().rfind("( tSpent=", 0), 0u);
}

TEST_F(SearchOutput, UciSearchNamesItsCurrentMoveFromDepthSeven) {
  setUp(START_FEN);
  setUntimedSearch(7);
  const auto lines = runCapturedSearch();
  const auto current = linesStartingWith(lines, "info nodes ");
  // The initial position has 20 root moves, so a line at depth 6 as well would raise the count.
  EXPECT_EQ(current.size(), 20u) << "one line for each root move at depth 7 only";
  EXPECT_NE(current.front().find(" currmovenumber 1 "), std::string::npos);
  EXPECT_TRUE(linesStartingWith(lines, "( ").empty());
}

}  // namespace
