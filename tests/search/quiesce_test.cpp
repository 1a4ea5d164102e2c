// The capture search: stand pat clipped to the window, losing captures and
// hopeless ones left out, a king capture refuting the move before it, and
// the cheap shortcuts kept out of pawn endings.
#include "search/quiesce.h"

#include "board/ordering.h"
#include "eval/evaluate.h"
#include "searchtest.h"

namespace {

class Quiescence : public SearchTest {
 protected:
  int standPat() { return -int16_t(evaluate(pos, worker.pawns)); }
};

TEST_F(Quiescence, QuietPositionReturnsStandPatClippedToTheWindow) {
  setUp(START_FEN);
  const int s = standPat();
  struct Case {
    int alpha, beta, expected;
  } cases[] = {
      {-INFINITE_SCORE, INFINITE_SCORE, s},
      {s + 10, s + 20, s + 10},  // fail low: alpha
      {s - 20, s - 10, s - 10},  // fail high: beta
  };
  for (const Case& c : cases)
    EXPECT_EQ(worker.quiesce(c.alpha, c.beta), c.expected) << c.alpha << " " << c.beta;
}

TEST_F(Quiescence, StandPatAtBetaSearchesNothing) {
  setUp("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");  // exd5 is on offer
  const int s = standPat();
  const uint64_t before = worker.nodeCount();
  EXPECT_EQ(worker.quiesce(s - 50, s - 40), s - 40);
  EXPECT_EQ(worker.nodeCount(), before);
}

// nodes counts this node and every capture searched below it
TEST_F(Quiescence, SearchesOnlyCapturesThatDoNotLose) {
  struct Case {
    const char* fen;
    uint64_t nodes;
  } cases[] = {
      {"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", 2},    // Qxd5 wins a pawn
      {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", 1},  // Qxd5 cxd5 loses the queen
  };
  for (const Case& c : cases) {
    setUp(c.fen);
    const uint64_t before = worker.nodeCount();
    worker.quiesce(-INFINITE_SCORE, INFINITE_SCORE);
    EXPECT_EQ(worker.nodeCount() - before, c.nodes) << c.fen;
  }
}

TEST_F(Quiescence, TakingTheKingRefutesTheMoveBefore) {
  // Black is in check and answers with a pawn move: White takes the king
  setUp("4k3/p7/8/8/8/8/4R3/4K3 b - - 0 1");
  Move list[MAX_MOVES];
  const int count = pos.generateMoves(list);
  pos.scoreMoves(list, count, NO_MOVE, worker.history);
  Move pawnPush = NO_MOVE;
  for (int i = 0; i < count; ++i)
    if (pos.moveText(list[i], pos.wtm) == "a7a6") pawnPush = list[i];
  ASSERT_FALSE(isNoMove(pawnPush));
  pos.saveScores();
  pos.makeMove(pawnPush);
  pos.updateScoresForMove(pawnPush);
  EXPECT_EQ(worker.quiesce(-INFINITE_SCORE, INFINITE_SCORE), MATE_SCORE);
  pos.unmakeMove(pawnPush);
}

TEST_F(Quiescence, StopFlagEndsTheNodeOnItsStandPat) {
  setUp("4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1");
  const int s = standPat();
  limitReached();
  const uint64_t before = worker.nodeCount();
  EXPECT_EQ(worker.quiesce(-INFINITE_SCORE, INFINITE_SCORE), s);
  EXPECT_EQ(worker.nodeCount() - before, 1u);
}

TEST_F(Quiescence, LastPlyIsADraw) {
  setUp("4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1");
  pos.ply = MAX_PLY - 1;
  EXPECT_EQ(worker.quiesce(-INFINITE_SCORE, INFINITE_SCORE), DRAW_SCORE);
  EXPECT_EQ(worker.pv[MAX_PLY - 1].length, 0);
  pos.ply = 0;
}

}  // namespace
