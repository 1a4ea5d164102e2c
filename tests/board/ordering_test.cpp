// Ordering scores: the bands of the capture and main-search passes, killers,
// history ranking and the stable bubble sort.
#include "board/ordering.h"

#include <gtest/gtest.h>

#include "board/rules_helpers.h"

using namespace rules;

namespace {

int scoreIn(const Move* list, int n, const std::string& text) {
  for (int i = 0; i < n; i++) {
    if (coordinates(list[i]) == text) return moveScore(list[i]);
  }
  ADD_FAILURE() << text << " not generated";
  return -1;
}

int mainScore(const std::string& text, Move best = NO_MOVE) {
  Move list[MAX_MOVES];
  int n = generateMoves(list, GenMode::Scored, best);
  return scoreIn(list, n, text);
}

int captureScore(const std::string& text) {
  Move list[MAX_MOVES];
  int n = generateCaptures(list);
  return scoreIn(list, n, text);
}

}  // namespace

TEST(OrderingScores, CapturesAndPromotions) {
  struct Case {
    const char* fen;
    const char* move;
    int captureScore;  // -1: not a move of the capture generator
    int mainScore;
  };
  const Case cases[] = {
      {"4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1", "e4d5", 203, 203},  // pawn takes queen
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", 237, 237},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n", -1, 212},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8r", -1, 218},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8b", -1, 212},
      {"4k3/8/8/3r4/8/8/3R4/4K3 w - - 0 1", "d2d5", 200, 201},    // rook takes a free rook
      {"4k3/2p5/3p4/8/8/8/3Q4/4K3 w - - 0 1", "d2d6", 0, 55},     // queen lost for a pawn
      {"4k3/8/2p5/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 201, 201},  // pawn takes a defended knight
      {"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 200, 200},     // queen takes a free pawn
      // a pawn guards: the rook behind the queen does not make it pay
      {"4k3/2p5/3p4/8/8/8/3Q4/3RK3 w - - 0 1", "d2d6", 0, 55},
      {"4k3/2p5/3r4/8/8/8/3R4/4K3 w - - 0 1", "d2d6", 200, 201},  // rook for rook, then the pawn
      {"4k3/8/2p5/3n4/8/8/6B1/4K3 w - - 0 1", "g2d5", 200, 201},  // bishop for knight: even
      // the king's capture: even for the quiescence order whether guarded or
      // not; the main search puts the guarded one last
      {"4k3/8/8/8/8/8/2p5/3K4 w - - 0 1", "d1c2", 200, 200},
      {"4k3/8/8/8/8/3p4/2p5/3K4 w - - 0 1", "d1c2", 200, 0},
  };
  clearKillersAndHistory();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    setFen(c.fen);
    if (c.captureScore >= 0) {
      EXPECT_EQ(captureScore(c.move), c.captureScore);
    }
    EXPECT_EQ(mainScore(c.move), c.mainScore);
  }
}

TEST(OrderingScores, ACaptureOfTheKing) {
  // after an illegal move Black could take the king: that capture is first
  // for the quiescence order and last for the main search
  setFen("4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1");
  Move illegal = findMove("e2d3");
  saveScores();
  makeMove(illegal);
  Move list[MAX_MOVES];
  int n = generateMoves(list, GenMode::Unscored, NO_MOVE);
  int kingCapture = -1;
  for (int i = 0; i < n; i++) {
    if (moveTo(list[i]) == E1) kingCapture = i;
  }
  ASSERT_GE(kingCapture, 0);
  scoreCaptures(list, n);
  EXPECT_EQ(moveScore(list[kingCapture]), 255);
  for (int i = kingCapture + 1; i < n; i++) EXPECT_EQ(moveScore(list[i]), 0);
  clearKillersAndHistory();
  scoreMoves(list, n, NO_MOVE);
  EXPECT_EQ(moveScore(list[kingCapture]), 0);
  unmakeMove(illegal);
}

// quiet moves of a rook and a knight: killers, then history-ranked moves,
// then half the piece-square gain above 96 (knight b1 -28, c3 22: 121)
TEST(OrderingScores, HashMoveKillersAndHistory) {
  setFen("4k3/8/8/8/8/8/8/RN2K3 w - - 0 1");
  clearKillersAndHistory();
  EXPECT_EQ(mainScore("b1c3"), 121);
  EXPECT_EQ(mainScore("b1c3", findMove("b1c3")), 255);

  killers[ply][0] = findMove("b1c3");
  killers[ply][1] = findMove("a1a5");
  history[WHITE][KNIGHT - 1][C3] = 1000000;
  EXPECT_EQ(mainScore("b1c3"), 199);
  EXPECT_EQ(mainScore("a1a5"), 198);

  // counters above 3 rank their moves from 128 (the smallest counter of the
  // plain quiet moves, here 0) to 191 (the largest)
  struct Case {
    const char* move;
    int score;
  } cases[] = {{"a1a5", 191}, {"a1a6", 133}, {"a1a7", 98}, {"b1c3", 121}};
  clearKillersAndHistory();
  history[WHITE][ROOK - 1][A5] = 110;
  history[WHITE][ROOK - 1][A6] = 10;
  history[WHITE][ROOK - 1][A7] = 3;  // too few: keeps its piece-square score
  for (const Case& c : cases) EXPECT_EQ(mainScore(c.move), c.score) << c.move;
  clearKillersAndHistory();
}

TEST(OrderingScores, QuietCutoffsFeedKillersAndHistory) {
  setFen("4k3/8/8/8/8/8/8/RN2K3 w - - 0 1");
  clearKillersAndHistory();
  rememberQuietCutoff(findMove("b1c3"), 5);
  rememberQuietCutoff(findMove("b1c3"), 1);
  rememberQuietCutoff(findMove("a1a5"), 2);
  EXPECT_TRUE(sameMove(killers[ply][0], findMove("a1a5")));
  EXPECT_TRUE(sameMove(killers[ply][1], findMove("b1c3")));
  EXPECT_EQ(history[WHITE][KNIGHT - 1][C3], 28u);  // 5 * 5 + 1, then 1 * 1 + 1
  EXPECT_EQ(history[WHITE][ROOK - 1][A5], 5u);
  EXPECT_EQ(mainScore("a1a5"), 199);
  EXPECT_EQ(mainScore("b1c3"), 198);
  clearKillersAndHistory();
  EXPECT_TRUE(isNoMove(killers[ply][0]));
  EXPECT_EQ(history[WHITE][KNIGHT - 1][C3], 0u);
}

// Counters are never capped: a count at the 32-bit limit beside a zero made
// the ranking divide by zero.
TEST(OrderingScores, HistoryAtTheLimitDoesNotDivideByZero) {
  setFen("4k3/8/8/8/8/8/8/RN2K3 w - - 0 1");
  clearKillersAndHistory();
  history[WHITE][ROOK - 1][A5] = 0xFFFFFFFFu;
  int score = mainScore("a1a5");
  EXPECT_GE(score, 0);
  EXPECT_EQ(mainScore("b1c3"), 121);  // counts of 0 keep the piece-square score
  clearKillersAndHistory();
}

// The rank is (counter - smallest) * 64 / (largest + 1 - smallest) in 32-bit
// words, wrapping product included, for spans small and large.
TEST(OrderingScores, HistoryRankOverSpansOfCounters) {
  struct Case {
    uint32_t a5, a6;
    int a5Score, a6Score;
  } cases[] = {
      {4, 4, 179, 179},
      {20, 5, 188, 143},
      {1000003, 777777, 191, 177},
      {0x10000000u, 0x0FFFFFFFu, 128, 143},  // the product of the largest wraps to 0
  };
  setFen("4k3/8/8/8/8/8/8/RN2K3 w - - 0 1");
  for (const Case& c : cases) {
    clearKillersAndHistory();
    history[WHITE][ROOK - 1][A5] = c.a5;
    history[WHITE][ROOK - 1][A6] = c.a6;
    EXPECT_EQ(mainScore("a1a5"), c.a5Score) << c.a5;
    EXPECT_EQ(mainScore("a1a6"), c.a6Score) << c.a5;
  }
  clearKillersAndHistory();
}

TEST(OrderingScores, SortIsStableAndDescending) {
  Move list[4] = {withScore(encodeMove(1, 1, 0), 5), withScore(encodeMove(2, 1, 0), 9),
                  withScore(encodeMove(3, 1, 0), 9), withScore(encodeMove(4, 1, 0), 1)};
  sortByScore(list, 4);
  EXPECT_EQ(moveTo(list[0]), 2);
  EXPECT_EQ(moveTo(list[1]), 3);
  EXPECT_EQ(moveTo(list[2]), 1);
  EXPECT_EQ(moveTo(list[3]), 4);
  sortByScore(list, 0);
  sortByScore(list, 1);
  EXPECT_EQ(moveTo(list[0]), 2);
}
