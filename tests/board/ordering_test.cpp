// Ordering scores: the bands of the capture and main-search passes, killers,
// history ranking and the stable bubble sort.
#include "board/ordering.h"

#include <gtest/gtest.h>

#include "board/rules_helpers.h"

using namespace rules;

namespace {

int scoreIn(const Position& pos, const Move* list, int n, const std::string& text) {
  for (int i = 0; i < n; i++) {
    if (coordinates(pos, list[i]) == text) return moveScore(list[i]);
  }
  ADD_FAILURE() << text << " not generated";
  return -1;
}

// the score of the main search's order, with these killers and counters
int mainScore(Position& pos, const MoveHistory& history, const std::string& text, Move best = NO_MOVE) {
  Move list[MAX_MOVES];
  int n = pos.generateMoves(list);
  pos.scoreMoves(list, n, best, history);
  return scoreIn(pos, list, n, text);
}

int captureScore(Position& pos, const std::string& text) {
  Move list[MAX_MOVES];
  int n = pos.generateCaptures(list);
  return scoreIn(pos, list, n, text);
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
  MoveHistory history;
  history.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    Position pos;
    setFen(pos, c.fen);
    if (c.captureScore >= 0) {
      EXPECT_EQ(captureScore(pos, c.move), c.captureScore);
    }
    EXPECT_EQ(mainScore(pos, history, c.move), c.mainScore);
  }
}

TEST(OrderingScores, ACaptureOfTheKing) {
  // after an illegal move Black could take the king: that capture is first
  // for the quiescence order and last for the main search
  Position pos;
  setFen(pos, "4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1");
  Move illegal = findMove(pos, "e2d3");
  pos.saveScores();
  pos.makeMove(illegal);
  Move list[MAX_MOVES];
  int n = pos.generateMoves(list);
  int kingCapture = -1;
  for (int i = 0; i < n; i++) {
    if (moveTo(list[i]) == E1) kingCapture = i;
  }
  ASSERT_GE(kingCapture, 0);
  pos.scoreCaptures(list, n);
  EXPECT_EQ(moveScore(list[kingCapture]), 255);
  for (int i = kingCapture + 1; i < n; i++) EXPECT_EQ(moveScore(list[i]), 0);
  MoveHistory history;
  history.clear();
  pos.scoreMoves(list, n, NO_MOVE, history);
  EXPECT_EQ(moveScore(list[kingCapture]), 0);
  pos.unmakeMove(illegal);
}

// quiet moves of a rook and a knight: killers, then history-ranked moves,
// then half the piece-square gain above 96 (knight b1 -28, c3 22: 121)
TEST(OrderingScores, HashMoveKillersAndHistory) {
  Position pos;
  setFen(pos, "4k3/8/8/8/8/8/8/RN2K3 w - - 0 1");
  MoveHistory history;
  history.clear();
  EXPECT_EQ(mainScore(pos, history, "b1c3"), 121);
  EXPECT_EQ(mainScore(pos, history, "b1c3", findMove(pos, "b1c3")), 255);

  history.killers[pos.ply][0] = findMove(pos, "b1c3");
  history.killers[pos.ply][1] = findMove(pos, "a1a5");
  history.counters[WHITE][KNIGHT - 1][C3] = 1000000;
  EXPECT_EQ(mainScore(pos, history, "b1c3"), 199);
  EXPECT_EQ(mainScore(pos, history, "a1a5"), 198);

  // counters above 3 rank their moves from 128 (the smallest counter of the
  // plain quiet moves, here 0) to 191 (the largest)
  struct Case {
    const char* move;
    int score;
  } cases[] = {{"a1a5", 191}, {"a1a6", 133}, {"a1a7", 98}, {"b1c3", 121}};
  history.clear();
  history.counters[WHITE][ROOK - 1][A5] = 110;
  history.counters[WHITE][ROOK - 1][A6] = 10;
  history.counters[WHITE][ROOK - 1][A7] = 3;  // too few: keeps its piece-square score
  for (const Case& c : cases) EXPECT_EQ(mainScore(pos, history, c.move), c.score) << c.move;
}

TEST(OrderingScores, QuietCutoffsFeedKillersAndHistory) {
  Position pos;
  setFen(pos, "4k3/8/8/8/8/8/8/RN2K3 w - - 0 1");
  MoveHistory history;
  history.clear();
  pos.rememberQuietCutoff(findMove(pos, "b1c3"), 5, history);
  pos.rememberQuietCutoff(findMove(pos, "b1c3"), 1, history);
  pos.rememberQuietCutoff(findMove(pos, "a1a5"), 2, history);
  EXPECT_TRUE(sameMove(history.killers[pos.ply][0], findMove(pos, "a1a5")));
  EXPECT_TRUE(sameMove(history.killers[pos.ply][1], findMove(pos, "b1c3")));
  EXPECT_EQ(history.counters[WHITE][KNIGHT - 1][C3], 28u);  // 5 * 5 + 1, then 1 * 1 + 1
  EXPECT_EQ(history.counters[WHITE][ROOK - 1][A5], 5u);
  EXPECT_EQ(mainScore(pos, history, "a1a5"), 199);
  EXPECT_EQ(mainScore(pos, history, "b1c3"), 198);
  history.clear();
  EXPECT_TRUE(isNoMove(history.killers[pos.ply][0]));
  EXPECT_EQ(history.counters[WHITE][KNIGHT - 1][C3], 0u);
}

// Counters are never capped: a count at the 32-bit limit beside a zero made
// the ranking divide by zero.
TEST(OrderingScores, HistoryAtTheLimitDoesNotDivideByZero) {
  Position pos;
  setFen(pos, "4k3/8/8/8/8/8/8/RN2K3 w - - 0 1");
  MoveHistory history;
  history.clear();
  history.counters[WHITE][ROOK - 1][A5] = 0xFFFFFFFFu;
  int score = mainScore(pos, history, "a1a5");
  EXPECT_GE(score, 0);
  EXPECT_EQ(mainScore(pos, history, "b1c3"), 121);  // counts of 0 keep the piece-square score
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
  Position pos;
  setFen(pos, "4k3/8/8/8/8/8/8/RN2K3 w - - 0 1");
  MoveHistory history;
  for (const Case& c : cases) {
    history.clear();
    history.counters[WHITE][ROOK - 1][A5] = c.a5;
    history.counters[WHITE][ROOK - 1][A6] = c.a6;
    EXPECT_EQ(mainScore(pos, history, "a1a5"), c.a5Score) << c.a5;
    EXPECT_EQ(mainScore(pos, history, "a1a6"), c.a6Score) << c.a5;
  }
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
