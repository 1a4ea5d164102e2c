// Legality decided before the move against the reference of make, isLegal
// and unmake: move by move and as a count, on hand-made pins, checks and en
// passant, on the perft suite and on positions reached by random play.
#include "board/legality.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "board/rules_helpers.h"

using namespace rules;

namespace {

// Tallies added up over many calls, in two units: positions, checks and pins go up by at most one
// per position, while enPassant, castling and illegal count generated moves, legal or not.
struct Seen {
  int positions = 0, checks = 0, pins = 0, enPassant = 0, castling = 0, illegal = 0;
};

// Compares every generated move's early verdict with the made one, then the
// count; the position must come back as it was.
void expectSameVerdicts(Position& pos, const std::string& where, Seen& seen) {
  SCOPED_TRACE(where);
  // Runs before the snapshot, so whatever it writes is in both copies and cannot show up as a
  // difference at the end.
  pos.saveScores();
  const Position before = pos;
  // Taken before the loop because isLegal needs to know whether the mover stood in check before
  // its move; after makeMove the other side is to move.
  const bool inCheck = pos.sideToMoveInCheck();
  KingWatch watch;
  pos.watchKing(watch);
  EXPECT_EQ(watch.checkers != 0, inCheck);
  Move list[MAX_MOVES];
  const int n = pos.generateMoves(list);
  int legalCount = 0;
  for (int i = 0; i < n; i++) {
    const Move m = list[i];
    // A Move holds the mover's slot, not its from-square, so the text is built while the piece
    // still stands where it started.
    const std::string text = coordinates(pos, m);
    pos.makeMove(m);
    const bool legal = pos.isLegal(m, inCheck);
    pos.unmakeMove(m);
    legalCount += legal;
    seen.illegal += !legal;
    seen.enPassant += isEnPassant(m);
    seen.castling += isCastling(m);
    // En passant gets no early verdict here. It still enters legalCount, so the comparison with
    // countLegalMoves covers it.
    if (!isEnPassant(m)) {
      EXPECT_EQ(pos.isLegalUnmade(m, watch), legal) << text;
    }
  }
  EXPECT_EQ(pos.countLegalMoves(), legalCount);
  EXPECT_TRUE(samePosition(before, pos));
  seen.positions++;
  seen.checks += inCheck;
  seen.pins += watch.pinnedSlots != 0;
}

// Keeps the text before the first semicolon of each line; without one, find gives npos and substr
// keeps the whole line. A file that cannot be opened yields an empty list, which the caller's size
// assertion catches.
std::vector<std::string> suiteFens() {
  std::ifstream in(std::string(TARVIK_SOURCE_DIR) + "/tests/board/perft_suite.epd");
  std::vector<std::string> fens;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') fens.push_back(line.substr(0, line.find(';')));
  }
  return fens;
}

}  // namespace

// Depth-1 counts checked with stockfish's go perft 1.
TEST(LegalityUnmade, HandMadePinsChecksAndEnPassant) {
  // legal is the full count of legal moves and checkers the exact number of checking pieces. In
  // the first case the bishop on e2 is frozen by the rook on e8, leaving the king d1, f1, d2 and
  // f2: 4. With a rook on e2 instead, e3 to e8 add 6 more: 10.
  struct Case {
    const char* fen;
    int legal;
    int checkers;
    const char* what;
  };
  const Case cases[] = {
      {"4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1", 4, 0, "bishop pinned on a file cannot move"},
      {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", 10, 0, "rook pinned on a file moves along it"},
      {"6k1/8/8/8/q7/8/2B5/3K4 w - - 0 1", 6, 0, "pinned bishop moves up to and takes its pinner"},
      {"4k3/8/8/8/8/5q2/4P3/3K4 w - - 0 1", 5, 0, "diagonally pinned pawn only takes the pinner"},
      {"4k3/8/8/1b6/8/3N4/8/5K2 w - - 0 1", 5, 0, "pinned knight; the king steps behind it"},
      {"4k3/4q3/8/8/8/8/4R3/4K3 b - - 0 1", 9, 0, "pinned queen keeps to the file"},
      {"4k3/4b3/8/8/8/8/4N3/4K3 w - - 0 1", 10, 0, "a bishop behind on a file pins nothing"},
      {"1b1nk3/2P5/3K4/8/8/8/8/8 w - - 0 1", 7, 0, "pinned pawn promotes only by taking"},
      {"8/8/8/3k4/8/3K4/8/8 w - - 0 1", 5, 0, "kings keep apart"},
      {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", 3, 1, "king takes the checking rook or steps aside"},
      {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", 3, 1, "king may not retreat along the checking rank"},
      {"4k3/8/8/2b5/8/8/4q3/4K3 w - - 0 1", 1, 1, "the checking queen is guarded"},
      {"4r1k1/8/8/8/8/3n4/8/R3K3 w - - 0 1", 3, 2, "double check: only the king moves"},
      {"3qk3/8/8/1B6/8/8/8/4K3 b - - 0 1", 4, 1, "bishop check, queen interposes"},
      {"r3k2r/8/b7/8/8/8/8/R3K2R w KQkq - 0 1", 21, 0, "no castling through an attacked f1"},
      {"r3k2r/8/8/8/8/8/6p1/R3K2R w KQkq - 0 1", 24, 0, "a pawn on g2 guards f1 and h1"},
      {"4k3/8/8/8/8/8/3NB3/r3K2R w K - 0 1", 3, 1, "no castling out of check"},
      {"8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", 6, 0, "en passant would open the rank to the king"},
      {"4k3/8/8/r2pP2K/8/8/8/8 w - d6 0 1", 6, 0, "en passant would open the rank, White"},
      {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 15, 0, "en passant against a diagonal"},
      {"3rk3/8/8/8/3B4/8/8/3K4 b - - 0 1", 11, 0, "nothing pinned, nothing checks"},
      {"R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", 218, 0, "218 moves, the most a position has"},
  };
  Seen seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Position pos;
    setFen(pos, c.fen);
    KingWatch watch;
    pos.watchKing(watch);
    // Tells a double check from a single one, where expectSameVerdicts only asks whether there is
    // a checker.
    EXPECT_EQ(watch.checkers, c.checkers) << c.fen;
    // A fixed number also catches an error that the early verdict and the made one would share.
    EXPECT_EQ(pos.countLegalMoves(), c.legal) << c.fen;
    expectSameVerdicts(pos, c.fen, seen);
  }
}

// Random games from every suite position; the walk shows it met the cases
// that matter, so a change of the suite cannot quietly empty the test.
TEST(LegalityUnmade, AgreesWithMakeAndTestOnRandomPlay) {
  // At most 12 * 40 = 480 positions come from one suite line, fewer when a game ends early.
  constexpr int WALKS_PER_POSITION = 12, PLIES_PER_WALK = 40;
  // The fixed seed and the plain remainder below replay the same games as long as the legal moves
  // come in the same order.
  std::mt19937 random(20261222);
  const std::vector<std::string> fens = suiteFens();
  ASSERT_GE(fens.size(), 20u);
  Seen seen;
  for (const std::string& fen : fens) {
    for (int walk = 0; walk < WALKS_PER_POSITION; walk++) {
      Position pos;
      setFen(pos, fen);
      std::vector<Move> played;
      for (int step = 0; step < PLIES_PER_WALK; step++) {
        expectSameVerdicts(pos, fen + " after " + std::to_string(step) + " plies", seen);
        // The checks in the helper do not stop the test themselves, so the walk ends at the first
        // bad position instead of repeating its failure.
        if (::testing::Test::HasFailure()) return;
        std::vector<Move> legal;
        const bool inCheck = pos.sideToMoveInCheck();
        // The next move is drawn from moves proved legal by making them, so the walk does not rely
        // on the early verdict it is testing.
        for (Move m : pseudoLegalMoves(pos)) {
          pos.makeMove(m);
          if (pos.isLegal(m, inCheck)) legal.push_back(m);
          pos.unmakeMove(m);
        }
        // Mate or stalemate ends the walk; it also keeps the remainder below from dividing by
        // zero.
        if (legal.empty()) break;
        const Move m = legal[random() % legal.size()];
        pos.makeMove(m);
        played.push_back(m);
      }
      // Last move first, since each unmake starts from the position its own move produced.
      for (auto it = played.rbegin(); it != played.rend(); ++it) pos.unmakeMove(*it);
    }
  }
  EXPECT_GE(seen.positions, 10000);
  EXPECT_GE(seen.checks, 400);
  EXPECT_GE(seen.pins, 400);
  EXPECT_GE(seen.enPassant, 50);
  EXPECT_GE(seen.castling, 400);
  EXPECT_GE(seen.illegal, 10000);
}
