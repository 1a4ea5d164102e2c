// The main search: mates scored by their distance, stalemate and the last
// ply scored 0, the null-move and futility conditions, no trace of a node
// cut short by the stop flag, and no write past the per-ply arrays.
#include "search/alphabeta.h"

#include "board/zobrist.h"
#include "search/searchparams.h"
#include "searchtest.h"

namespace {

class AlphaBeta : public SearchTest {};

TEST_F(AlphaBeta, ScoresMateAndStalemateAtTheNode) {
  struct Case {
    const char* fen;
    const char* move;  // made first, so that the node sits at ply 1
    int expected;
  } cases[] = {
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "", -MATE_SCORE},            // mated at ply 0
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "", DRAW_SCORE},             // stalemate
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", 1 - MATE_SCORE},  // mated at ply 1
  };
  for (const Case& c : cases) {
    setUp(c.fen);
    if (*c.move) makeTextMove(c.move);
    EXPECT_EQ(worker.alphaBeta(4, -INFINITE_SCORE, INFINITE_SCORE, false, 0), c.expected) << c.fen;
    EXPECT_EQ(worker.pv[pos.ply].length, 0) << c.fen;
  }
}

// the printed mate distance counts our moves; the mated side sees it negative
TEST_F(AlphaBeta, FindsMatesAtTheirDistance) {
  struct Case {
    const char* fen;
    const char* best;  // "" where several moves mate as fast
    const char* score;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", " score mate 1 "},
      {"r5k1/5ppp/8/8/8/8/1Q3PPP/1R4K1 w - - 0 1", "b2b8", " score mate 2 "},
      {"6k1/5p1p/6p1/8/8/8/1Q3PPP/1R4K1 w - - 0 1", "b2f6", " score mate 3 "},
      {"k7/8/2K5/8/8/8/8/7R w - - 0 1", "", " score mate 2 "},
      {"7k/8/6K1/8/8/8/8/R7 b - - 0 1", "h8g8", " score mate -1 "},
  };
  for (const Case& c : cases) {
    setUp(c.fen);
    setUntimedSearch(12);
    const auto lines = runCapturedSearch();
    const auto info = linesStartingWith(lines, "info depth ");
    ASSERT_FALSE(info.empty()) << c.fen;
    EXPECT_NE(info.back().find(c.score), std::string::npos) << c.fen << "\n" << info.back();
    if (*c.best) {
      EXPECT_EQ(bestMoveIn(lines), c.best) << c.fen;
    }
    // a mate ends the iterations long before the depth limit
    EXPECT_LT(worker.iterationDepth, 12u) << c.fen;
  }
}

TEST_F(AlphaBeta, LastPlyIsADraw) {
  setUp("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  pos.ply = MAX_PLY - 1;
  EXPECT_EQ(worker.alphaBeta(5, -INFINITE_SCORE, INFINITE_SCORE, false, 0), DRAW_SCORE);
  pos.ply = 0;
}

TEST_F(AlphaBeta, NullMoveNeedsDepthAndMoreThanOneMinorPiece) {
  struct Case {
    const char* fen;
    int depth;
    bool tried;
  } cases[] = {
      {"4k3/pppp4/8/8/8/8/PPPP4/3NK3 w - - 0 1", 5, false},  // pawns and a knight
      {"4k3/pppp4/8/8/8/8/PPPP4/3RK3 w - - 0 1", 5, true},   // a rook will do
      {"4k3/pppp4/8/8/8/8/PPPP4/2BNK3 w - - 0 1", 5, true},  // so will two minors
      {"4k3/pppp4/8/8/8/8/PPPP4/3RK3 w - - 0 1", 2, false},  // too near the leaves
  };
  for (const Case& c : cases) {
    setUp(c.fen);
    const uint64_t probes = worker.counts.nullMoveProbes;
    worker.tryNullMove(c.depth, INFINITE_SCORE, false);
    EXPECT_EQ(worker.counts.nullMoveProbes - probes, c.tried ? 1u : 0u) << c.fen << " depth " << c.depth;
    EXPECT_EQ(pos.ply, 0);
  }
  setUp("4k3/pppp4/8/8/8/8/PPPP4/3RK3 w - - 0 1");
  const uint64_t probes = worker.counts.nullMoveProbes;
  EXPECT_FALSE(worker.tryNullMove(5, -INFINITE_SCORE, true));  // never out of check
  EXPECT_EQ(worker.counts.nullMoveProbes, probes);
}

TEST_F(AlphaBeta, NullMoveLeavesThePositionAsItWas) {
  // the en-passant square is gone after the null move and back after it
  setUp("r3k3/8/8/8/3pP3/8/8/R3K3 b - e3 0 1");
  const uint64_t key = pos.hashKey;
  const uint16_t reversible = pos.reversibleCount;
  const PlyRecord before = pos.currentRecord();
  worker.tryNullMove(7, 0, false);
  EXPECT_EQ(pos.hashKey, key);
  EXPECT_EQ(pos.reversibleCount, reversible);
  EXPECT_EQ(pos.currentRecord().epFile, before.epFile);
  EXPECT_EQ(pos.currentRecord().to, before.to);
  EXPECT_EQ(pos.ply, 0);
}

TEST_F(AlphaBeta, FutilityOnlyAfterAQuietMoveAndBelowMateScores) {
  // White is a queen up; after a quiet Black move the node is hopeless for beta 0
  setUp("4k3/8/8/8/8/8/3Q4/4K1n1 b - - 0 1");
  makeTextMove("e8f7");
  EXPECT_TRUE(worker.futilityPrune(1, 0));
  // with beta at a mate score the node is searched and fails low instead
  EXPECT_EQ(worker.alphaBeta(1, MATE_BOUND - 1, MATE_BOUND, false, 0), MATE_BOUND - 1);

  setUp("4k3/8/8/8/8/8/3Q4/4K1n1 b - - 0 1");
  makeTextMove("g1e2");  // not a capture, but White's king can take it next
  makeTextMove("e1e2");
  const uint64_t probes = worker.counts.futilityProbes;
  EXPECT_FALSE(worker.futilityPrune(1, -2000)) << "right after a capture";
  EXPECT_EQ(worker.counts.futilityProbes, probes);
}

// A search cut short in check used to score "mated" and keep that, or a
// partial score, in the table for the next search.
TEST_F(AlphaBeta, InterruptedNodeLeavesNoTrace) {
  const char* inCheck = "r3k2r/ppp2ppp/2n5/8/8/2b5/PPP2PPP/R2QK2R w KQkq - 0 1";  // Bc3+, not lost
  setUp(inCheck);
  limitReached();
  EXPECT_EQ(worker.alphaBeta(6, -100, 100, false, 0), -100) << "no mate claimed";
  EXPECT_FALSE(transTable.probe(keyLow(pos.hashKey), keyLock(pos.hashKey)));

  setUp(inCheck);
  setUntimedSearch(100, 600);  // the node budget stops it deep in the tree
  worker.alphaBeta(8, -INFINITE_SCORE, INFINITE_SCORE, false, 0);
  EXPECT_TRUE(stopSearch);
  EXPECT_FALSE(transTable.probe(keyLow(pos.hashKey), keyLock(pos.hashKey)));

  // a search stopped by its node budget, then a full one on the same table
  for (int budget : {600, 1500, 5000}) {
    setUp(inCheck);
    setUntimedSearch(100, budget);
    runCapturedSearch();
    setUntimedSearch(6);
    const auto lines = runCapturedSearch();
    for (const auto& line : linesStartingWith(lines, "info depth "))
      EXPECT_EQ(line.find("score mate"), std::string::npos) << "budget " << budget << ": " << line;
  }
}

// Deep checking lines and extensions must end at the last ply row, whatever
// the depth still to go. Run under the sanitizer build to see any stray write.
TEST_F(AlphaBeta, StaysInsideThePerPlyArrays) {
  const char* fen = "6k1/5ppp/8/8/8/8/q4PPP/3Q2K1 w - - 0 1";  // queens on open boards: checks everywhere
  for (int startPly : {MAX_PLY - 4, MAX_PLY - 3, MAX_PLY - 2}) {
    setUp(fen);
    pos.ply = startPly;
    const int score = worker.alphaBeta(40, -INFINITE_SCORE, INFINITE_SCORE, false, 0);
    EXPECT_GE(score, -INFINITE_SCORE);
    EXPECT_LE(score, INFINITE_SCORE);
    EXPECT_EQ(pos.ply, startPly);
    pos.ply = 0;
  }
  setUp("7k/6pp/8/8/8/8/Q5PP/6K1 w - - 0 1");
  setUntimedSearch(60, 400000);
  const auto lines = runCapturedSearch();
  EXPECT_FALSE(isNoMove(legalMove(bestMoveIn(lines)))) << bestMoveIn(lines);
}

}  // namespace
