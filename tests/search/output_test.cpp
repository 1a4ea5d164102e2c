// The lines a report turns into, against fixtures: thinking lines in both
// formats, the UCI current-move line, the result lines, the console header
// and the statistics block with its sticky one-decimal format.
#include "search/output.h"

#include "searchtest.h"
#include "textout.h"

namespace {

// Compares the text of the search's output with fixed strings, as whole lines or telling
// fragments. The fixture supplies a two-move variation and wraps it in hand-made reports, so that
// scores, times and node counts are exact inputs, while the last two tests run short real searches
// and look at the order and number of their lines. The output mode and the number format are state
// shared with the formatting code: the mode has to be set before a line is formatted, and a
// statistics block leaves its number format behind for later output.
class SearchOutput : public SearchTest {
 protected:
  // the variation e2e4 e7e5 of the initial position
  void setOpeningLine() {
    setUp(START_FEN);
    const Move e4 = legalMove("e2e4");
    makeTextMove("e2e4");
    // Black's reply can be looked up only while e4 stands on the board. It is then taken back,
    // because the text functions get pos at the start of the variation, not at its end.
    const Move e5 = legalMove("e7e5");
    pos.unmakeMove(e4);
    line[0] = e4;
    line[1] = e5;
    pos.saveScores();
  }
  // The report refers to the fixture's own array, so setOpeningLine has to run first, or both
  // moves would still be NO_MOVE. The 2 is the length of the line, and the 9 comes out as
  // seldepth.
  ThinkingReport thinking(int depth, int score, uint64_t nodeCount, double elapsedMicros,
                          ScoreBound bound = ScoreBound::Exact) {
    return {depth, score, nodeCount, elapsedMicros, line, 2, 0, 9, bound};
  }
  Move line[2] = {NO_MOVE, NO_MOVE};
};

TEST_F(SearchOutput, UciThinkingLine) {
  setOpeningLine();
  setMode(Mode::Uci);
  // 1234567 microseconds are cut to 1234 ms, but the speed comes from the unrounded time: 12345 /
  // 1.234567 s is 9999.46, printed as 9999, where 1234 ms would have given 10004.
  EXPECT_EQ(pvLineText(pos, thinking(5, 34, 12345, 1234567.0)),
            "info depth 5 seldepth 9 score cp 34 time 1234 nodes 12345 nps 9999 hashfull 0 pv e2e4 e7e5 ");
  // Mate scores count plies down from 32000 and are printed in moves, rounded up: 31997 is 3 plies
  // away, hence mate 2, and 31998 is 2 plies away, hence mate 1. The sign tells who is mated.
  // 31899, 101 plies away, already counts as centipawns.
  struct Case {
    int score;
    const char* text;
  } cases[] = {
      {31999, " score mate 1 "},   {31997, " score mate 2 "},     {31998, " score mate 1 "},
      {-31998, " score mate -1 "}, {-31997, " score mate -2 "},   {-31996, " score mate -2 "},
      {31899, " score cp 31899 "}, {-31899, " score cp -31899 "}, {0, " score cp 0 "},
  };
  for (const Case& c : cases) {
    const std::string text = pvLineText(pos, thinking(5, c.score, 12345, 0));
    EXPECT_NE(text.find(c.text), std::string::npos) << c.score << ": " << text;
  }
}

// a bound is said as one after the score in UCI; the columns show the number alone
TEST_F(SearchOutput, UciBoundWords) {
  setOpeningLine();
  setMode(Mode::Uci);
  struct Case {
    int score;
    ScoreBound bound;
    const char* text;
  } cases[] = {
      {34, ScoreBound::Lower, " score cp 34 lowerbound time "},
      {-12, ScoreBound::Upper, " score cp -12 upperbound time "},
      {31997, ScoreBound::Lower, " score mate 2 lowerbound time "},
      {34, ScoreBound::Exact, " score cp 34 time "},
  };
  for (const Case& c : cases) {
    const std::string text = pvLineText(pos, thinking(5, c.score, 12345, 0, c.bound));
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
  }
  // The same report with a lower bound must give the very line that an exact score gives in these
  // modes.
  for (Mode mode : {Mode::Xboard, Mode::Console}) {
    setMode(mode);
    EXPECT_EQ(pvLineText(pos, thinking(5, 34, 12345, 1234567.0, ScoreBound::Lower)),
              "5   34     123     12345        e4 e5 ");
  }
}

TEST_F(SearchOutput, XboardAndConsoleThinkingColumns) {
  for (Mode mode : {Mode::Xboard, Mode::Console}) {
    setOpeningLine();
    setMode(mode);
    // The time column is in hundredths of a second, so 1234567 microseconds become 123. The first
    // four columns are padded to 4, 7, 8 and 13 characters, and the moves are in short notation
    // instead of from-to squares.
    EXPECT_EQ(pvLineText(pos, thinking(5, 34, 12345, 1234567.0)), "5   34     123     12345        e4 e5 ");
    // mate scores stay raw numbers; wide values push the next column on
    EXPECT_EQ(pvLineText(pos, thinking(5, 31999, 12345, 98765432.0)),
              "5   31999  9876    12345        e4 e5 ");
    EXPECT_EQ(pvLineText(pos, thinking(12, -250, 123456789012ull, 0)),
              "12  -250   0       123456789012 e4 e5 ");
  }
}

TEST_F(SearchOutput, UciCurrentMoveLine) {
  setUp(START_FEN);
  const Move nf3 = legalMove("g1f3");
  // The from-square is passed beside the move, which itself holds a target and a piece-list slot.
  // 999 microseconds count as a full millisecond: 1000 nodes give 1000000 per second, not 1001001.
  EXPECT_EQ(currentMoveText({G1, nf3, 1, 1000, 999.0}),
            "info nodes 1000 nps 1000000 currmove g1f3 currmovenumber 1 hashfull 0");

  setUp("8/1P4k1/8/8/8/8/6K1/8 w - - 0 1");
  // A promotion adds its lower-case piece letter, and zero nodes in zero time must give a speed of
  // 0 rather than a division by zero.
  const Move promotion = legalMove("b7b8n");
  EXPECT_EQ(currentMoveText({B7, promotion, 3, 0, 0}),
            "info nodes 0 nps 0 currmove b7b8n currmovenumber 3 hashfull 0");
}

TEST_F(SearchOutput, ResultLines) {
  setOpeningLine();
  setMode(Mode::Uci);
  EXPECT_EQ(bestMoveLine(pos, line[0], line[1]), "bestmove e2e4 ponder e7e5");
  EXPECT_EQ(bestMoveLine(pos, line[0], NO_MOVE), "bestmove e2e4");
  EXPECT_EQ(noMoveLine(pos, true), "bestmove 0000");
  struct Case {
    const char* fen;
    const char* line;
  } cases[] = {
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 {Stalemate}"},
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "1-0 {White mates}"},
      {"8/8/8/8/8/6k1/6q1/7K w - - 0 1", "0-1 {Black mates}"},
  };
  for (Mode mode : {Mode::Xboard, Mode::Console}) {
    setMode(mode);
    // The flag is false for all three positions, so the choice between stalemate and a win for
    // either side has to come from the position itself.
    for (const Case& c : cases) {
      setUp(c.fen);
      EXPECT_EQ(noMoveLine(pos, false), c.line) << c.fen;
    }
  }
}

TEST_F(SearchOutput, StatisticsBlock) {
  transTable.clear();
  SearchStatistics stats{};
  stats.nodes = 1000;
  stats.qNodes = 250;
  stats.cutCount = 8;
  // Shares of cutCount: 6 of 8 is 75.0%, 1 of 8 is 12.5%.
  const uint64_t cuts[5] = {6, 1, 1, 0, 0};
  std::copy(cuts, cuts + 5, stats.cutAtMove);
  stats.hashProbes = 40;
  stats.hashValueCuts = 10;
  stats.nullMoveProbes = 3;
  stats.nullMoveCutoffs = 1;
  stats.timeSpent = 2500000;
  // Widened before multiplying, so that a big table can't overflow the product in a narrower type.
  const std::string entries = std::to_string(uint64_t(transTable.bucketCount) * transTable.bucketSize);
  const std::vector<std::string> expected = {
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
  // The call writes to stats: the zero denominators among the probe and cut counters are raised to
  // 1 in the caller's structure, as the next two checks show, while a nonzero count such as nodes
  // stays as it was.
  EXPECT_EQ(statisticsLines(stats), expected);
  EXPECT_EQ(stats.killer2Probes, 1u);
  EXPECT_EQ(stats.qCutCount, 1u);
  EXPECT_EQ(stats.nodes, 1000u);
  EXPECT_EQ(realFormat, RealFormat::Fixed1);
}

// the header's seconds follow the console's sticky format
TEST_F(SearchOutput, ConsoleHeaderBeforeAndAfterAStatisticsBlock) {
  setMode(Mode::Console);
  setTimeDefaults();
  setUp(START_FEN);
  leaveExactMode();
  startCapture();
  worker.prepareSearch();
  // 4.6875 in full needs the default number format, so this first half would fail if Fixed1 were
  // still set from an earlier statistics block. The second half sets Fixed1 by hand and gets 4.7
  // for the same time.
  std::vector<std::string> expected = {"( tRemain=300, t2thnk=4.6875, tExact = false  )",
                                       "Ply Value  Time    Nodes        Principal Variation"};
  EXPECT_EQ(stopCapture(), expected);

  setRealFormat(RealFormat::Fixed1);
  setUp(START_FEN);
  startCapture();
  worker.prepareSearch();
  expected[0] = "( tRemain=300.0, t2thnk=4.7, tExact = false  )";
  EXPECT_EQ(stopCapture(), expected);
}

TEST_F(SearchOutput, ConsoleSearchPrintsHeaderLinesMoveAndStatistics) {
  setMode(Mode::Console);
  setUp(START_FEN);
  setUntimedSearch(3);
  const auto lines = runCapturedSearch();
  // Two header lines, at least one thinking line, the move and nine statistics lines make 13.
  // Counted from the end, the move is therefore the tenth line, however many thinking lines come
  // before it.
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
  // The initial position has 20 legal moves, so a depth below 7 that also named its moves would
  // show up as a count above 20.
  EXPECT_EQ(current.size(), 20u) << "one line for each root move at depth 7 only";
  EXPECT_NE(current.front().find(" currmovenumber 1 "), std::string::npos);
  EXPECT_TRUE(linesStartingWith(lines, "( ").empty());
}

}  // namespace
