// The report of a finished search: the result line in each protocol, the
// move played on the game board outside UCI, and the console's statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../search/searchtest.h"
#include "frontend/searchthread.h"
#include "textout.h"

namespace {

class SearchReport : public SearchTest {
 protected:
  // a move a report left for the front end goes onto the game board, which
  // the search fixture then resets, so that no later join plays it
  void TearDown() override {
    applyPendingGameMove();
    SearchTest::TearDown();
  }
  // the variation e2e4 e7e5 of the initial position, as a search on the
  // deciding worker finds it, launched from the game board
  SearchResult openingResult() {
    EXPECT_TRUE(setupPosition(START_FEN));
    setUp(START_FEN);
    SearchResult result;
    result.hasMove = true;
    result.bestMove = legalMove("e2e4");
    makeTextMove("e2e4");
    result.ponderMove = legalMove("e7e5");
    pos.unmakeMove(result.bestMove);
    pos.saveScores();
    return result;
  }
  std::string boardFen() const { return gameBoard().fenString(); }
  std::vector<std::string> report(const SearchResult& result) {
    startCapture();
    reportSearchResult(result);
    return stopCapture();
  }
};

TEST_F(SearchReport, UciBestmoveWithAndWithoutPonder) {
  struct Case {
    bool hasPonder;
    bool infinite;
    const char* line;
  } cases[] = {
      {true, false, "bestmove e2e4 ponder e7e5"},
      {true, true, "bestmove e2e4"},    // go infinite never names a ponder move
      {false, false, "bestmove e2e4"},  // nothing to ponder on
  };
  for (const Case& c : cases) {
    SearchResult result = openingResult();
    if (!c.hasPonder) result.ponderMove = NO_MOVE;
    setMode(Mode::Uci);
    if (c.infinite) enterAnalyzeMode();
    const std::string fen = boardFen();
    EXPECT_EQ(report(result), std::vector<std::string>{c.line});
    EXPECT_EQ(boardFen(), fen) << "UCI does not play the move itself";
    applyPendingGameMove();
    EXPECT_EQ(boardFen(), fen) << "nor leaves it for the front end";
    EXPECT_TRUE(searchFinished);
    leaveAnalyzeMode();
  }
}

TEST_F(SearchReport, XboardPlaysTheMoveThenPrintsIt) {
  const SearchResult result = openingResult();
  setMode(Mode::Xboard);
  EXPECT_EQ(report(result), std::vector<std::string>{"move e2e4"});
  EXPECT_EQ(boardFen(), START_FEN) << "the search thread leaves the game board alone";
  applyPendingGameMove();  // what the front end does once it has joined the search
  EXPECT_EQ(boardFen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  applyPendingGameMove();
  EXPECT_EQ(boardFen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1") << "played once";
  EXPECT_EQ(pos.fenString(), START_FEN) << "the worker's copy stays where the search left it";
}

// Fails: the report tests the move only for a king left in check once it
// is made (Position::legalLineLength), not for being a move of the position
// at all, so this pawn move of three squares is printed as the engine's
// move without err01, and playGameMove then refuses it without a word.
TEST_F(SearchReport, MoveThatCannotBePlayedIsReported) {
  SearchResult result = openingResult();
  setMode(Mode::Xboard);
  result.bestMove = encodeMove(E5, moveSlot(result.bestMove), 0);  // the e-pawn, three squares on
  const std::vector<std::string> expected = {"tellusererror err01", "resign", "move e2e5"};
  EXPECT_EQ(report(result), expected);
}

TEST_F(SearchReport, NoLegalMoveNamesTheResult) {
  setUp("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1");
  setMode(Mode::Xboard);
  EXPECT_EQ(report(SearchResult{}), std::vector<std::string>{"1-0 {White mates}"});
  setMode(Mode::Uci);
  EXPECT_EQ(report(SearchResult{}), std::vector<std::string>{"bestmove 0000"});
}

TEST_F(SearchReport, DiscardedResultPrintsNothing) {
  const SearchResult result = openingResult();
  setMode(Mode::Xboard);
  const std::string fen = boardFen();
  discardSearchResult();
  EXPECT_TRUE(report(result).empty());
  applyPendingGameMove();
  EXPECT_EQ(boardFen(), fen);
  EXPECT_TRUE(searchFinished);
}

TEST_F(SearchReport, ConsoleResultCarriesTheStatisticsBlock) {
  SearchResult result = openingResult();
  setMode(Mode::Console);
  result.statistics.nodes = 1000;
  result.statistics.cutCount = 8;
  result.statistics.timeSpent = 2500000;
  worker.clearKillerCounts();
  const std::vector<std::string> lines = report(result);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "move e2e4");
  EXPECT_EQ(lines[1], "( nodes = 1000, cuts = [0.0 0.0 0.0 0.0 0.0 ]% )");
  EXPECT_EQ(lines[8], "( killer2 probes = 1, hits = 0.0% )");
  EXPECT_EQ(lines[9], "( tSpent=2.5 )");
  // the killer counters live across searches: the 1 the block showed stays
  EXPECT_EQ(worker.counts.killer2Probes, 1u);
}

}  // namespace
