// Move generation: the fixed order, castling conditions, pawn specials, the
// capture generator's subset and the guard on the list's room.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/rules_helpers.h"

using namespace rules;

namespace {

std::vector<std::string> generatedTexts() {
  Move list[MAX_MOVES];
  int n = generateMoves(list, GenMode::Unscored, NO_MOVE);
  return moveTexts(list, n);
}

std::vector<std::string> captureTexts() {
  Move list[MAX_MOVES];
  int n = generateCaptures(list);
  return moveTexts(list, n);
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(MoveGen, BuiltInStartOrder) {
  resetBoard();
  const std::vector<std::string> expected = {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3",
                                             "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4",
                                             "h2h3", "h2h4", "g1h3", "g1f3", "b1c3", "b1a3"};
  EXPECT_EQ(generatedTexts(), expected);
}

TEST(MoveGen, StartFromFenOrdersKnightsByTheirListPlace) {
  setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  std::vector<std::string> texts = generatedTexts();
  ASSERT_EQ(texts.size(), 20u);
  EXPECT_EQ(std::vector<std::string>(texts.begin() + 16, texts.end()),
            (std::vector<std::string>{"b1c3", "b1a3", "g1h3", "g1f3"}));
}

TEST(MoveGen, CastlingConditions) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1g1", "e1c1"}},
      {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"e1g1"}},           // d1 attacked
      {"4k3/8/8/8/8/8/8/R3K1rR w KQ - 0 1", {}},                 // g1 occupied, e1 in check along the rank
      {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"e1c1"}},           // f1 attacked
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"e1g1", "e1c1"}},  // b1 attacked but may be crossed by the rook
      {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", {"e1g1"}},           // b1 occupied
      {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", {}},                   // no rights
      {"k3r3/8/8/8/8/8/8/4K2R w K - 0 1", {}},                   // in check
      {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", {"e8g8", "e8c8"}},
      {"r3k2r/6P1/8/8/8/8/8/4K3 b kq - 0 1", {"e8c8"}},  // the g7 pawn attacks f8
  };
  for (const auto& [fen, expected] : cases) {
    SCOPED_TRACE(fen);
    setFen(fen);
    std::vector<std::string> castles;
    for (Move m : pseudoLegalMoves()) {
      if (isCastling(m)) castles.push_back(coordinates(m));
    }
    EXPECT_EQ(castles, expected);
  }
}

TEST(MoveGen, PawnOnTheSeventhRankPromotesFourWaysInOrder) {
  setFen("n1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  std::vector<std::string> pawn;
  for (const std::string& t : generatedTexts()) {
    if (t.substr(0, 2) == "b7") pawn.push_back(t);
  }
  const std::vector<std::string> expected = {"b7c8q", "b7a8q", "b7b8q", "b7c8n", "b7a8n", "b7b8n",
                                             "b7c8r", "b7a8r", "b7b8r", "b7c8b", "b7a8b", "b7b8b"};
  EXPECT_EQ(pawn, expected);
  const std::vector<std::string> queenings = {"b7a8q", "b7b8q", "b7c8q"};
  EXPECT_EQ(sorted(captureTexts()), queenings);
}

TEST(MoveGen, BlackPawnOrder) {
  setFen("4k3/8/8/8/3p4/2P1P3/8/4K3 b - - 0 1");
  std::vector<std::string> pawn;
  for (const std::string& t : generatedTexts()) {
    if (t.substr(0, 2) == "d4") pawn.push_back(t);
  }
  EXPECT_EQ(pawn, (std::vector<std::string>{"d4c3", "d4e3", "d4d3"}));
}

TEST(MoveGen, EnPassantOnlyFromBesideOnTheRightRank) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", {"c5d6", "e5d6"}},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", {}},
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", {"e4d3"}},
      {"4k3/8/8/8/pP6/8/8/4K3 b - b3 0 1", {"a4b3"}},
  };
  for (const auto& [fen, expected] : cases) {
    SCOPED_TRACE(fen);
    setFen(fen);
    std::vector<std::string> ep;
    for (Move m : pseudoLegalMoves()) {
      if (isEnPassant(m)) {
        EXPECT_EQ(moveFlags(m), FLAG_EN_PASSANT);
        ep.push_back(coordinates(m));
      }
    }
    EXPECT_EQ(ep, expected);
  }
}

TEST(MoveGen, CapturesAreTheTacticalSubsetOfAllMoves) {
  const char* const fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
  };
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    setFen(fen);
    std::vector<std::string> expected;
    for (Move m : pseudoLegalMoves()) {
      int promo = movePromo(m);
      if ((isCapture(m) && promo <= PROMO_QUEEN) || promo == PROMO_QUEEN) expected.push_back(coordinates(m));
    }
    Move list[MAX_MOVES];
    int n = generateCaptures(list);
    for (int i = 0; i < n; i++) {
      EXPECT_FALSE(isCastling(list[i]));
      EXPECT_TRUE(isCapture(list[i]) || movePromo(list[i]) == PROMO_QUEEN);
    }
    EXPECT_EQ(sorted(moveTexts(list, n)), sorted(expected));
  }
}

// No FEN the reader accepts comes near the list's room, so the board is laid
// out by hand: a ring of queens round the edge has far more than 256 moves.
TEST(MoveGen, NeverWritesPastTheListsRoom) {
  std::memset(board, 0, sizeof board);
  board[A1] = WHITE_KING;
  board[D4] = BLACK_KING;
  for (int sq = 0; sq < 120; sq++) {
    bool edge = fileOf(sq) == 0 || fileOf(sq) == 7 || rankOf(sq) == 0 || rankOf(sq) == 7;
    if (onBoard(sq) && edge && sq != A1) board[sq] = WHITE_QUEEN;
  }
  rebuildPieceLists();
  for (int side = BLACK; side <= WHITE; side++)
    kingRef[side] = {uint8_t(pieceList[side].head()), &pieceList[side]};
  currentRecord().castle = 0;
  currentRecord().epFile = 0;
  wtm = WHITE;
  Move list[MAX_MOVES + 8];
  const Move canary = 0xDEADBEEF;
  std::fill(std::begin(list), std::end(list), canary);
  int n = generateMoves(list, GenMode::Unscored, NO_MOVE);
  EXPECT_LE(n, MAX_MOVES);
  EXPECT_GT(n, MAX_MOVES - 28);
  for (int i = MAX_MOVES; i < MAX_MOVES + 8; i++) EXPECT_EQ(list[i], canary);
  std::fill(std::begin(list), std::end(list), canary);
  n = generateCaptures(list);
  EXPECT_LE(n, MAX_MOVES);
  for (int i = MAX_MOVES; i < MAX_MOVES + 8; i++) EXPECT_EQ(list[i], canary);
  resetBoard();
}
