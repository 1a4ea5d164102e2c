// Chess960 on the board: castling with the king anywhere between its rooks
// (made, unmade, counted and written as the king taking its rook), both
// forms of the FEN castling field, and perft against stockfish's counts on
// every starting position and on a varied set (tests/board/perft960.epd).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "board/gameboard.h"
#include "board/legality.h"
#include "board/perft.h"
#include "board/rules_helpers.h"

using namespace rules;

namespace {

void setFen960(Position& pos, const std::string& fen) {
  pos.chess960 = true;
  setFen(pos, fen);
}

// placement, side and castling field
std::string boardFields(const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side, castling;
  in >> placement >> side >> castling;
  return placement + " " + side + " " + castling;
}

struct CastleCase {
  const char* what;
  const char* fen;
  // each legal castle as the king taking its rook, and the position after it
  std::vector<std::pair<std::string, std::string>> castles;
};

const CastleCase CASTLE_CASES[] = {
    {"a king on g1 castles h-side without moving, a-side across five squares",
     "1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1",
     {{"g1b1", "1r4kr/8/8/8/8/8/8/2KR3R b kq"}, {"g1h1", "1r4kr/8/8/8/8/8/8/1R3RK1 b kq"}}},
    {"king and rook change squares; a rook already on d1 stays",
     "4k3/8/8/8/8/8/8/3R1KR1 w GD - 0 1",
     {{"f1d1", "4k3/8/8/8/8/8/8/2KR2R1 b -"}, {"f1g1", "4k3/8/8/8/8/8/8/3R1RK1 b -"}}},
    {"e1, on the king's way, covered by a bishop", "4k3/8/8/8/1b6/8/8/1K5R w H - 0 1", {}},
    {"b1 covered, which only the rook crosses",
     "1r2k3/8/8/8/8/8/8/R4K2 w A - 0 1",
     {{"f1a1", "1r2k3/8/8/8/8/8/8/2KR4 b -"}}},
    {"the rook on b1 shields the king's target from a queen on a1", "4k3/8/8/8/8/8/8/qRK5 w B - 0 1", {}},
    {"the same queen off the rank",
     "4k3/8/8/8/8/8/q7/1RK5 w B - 0 1",
     {{"c1b1", "4k3/8/8/8/8/8/q7/2KR4 b -"}}},
    {"a knight on the rook's way only", "4k3/8/8/8/8/8/8/RN4K1 w A - 0 1", {}},
    {"the king in check on b1", "1r2k3/8/8/8/8/8/8/1K5R w H - 0 1", {}},
    {"the rook gives check from f1 while the king stays",
     "5k2/8/8/8/8/8/8/6KR w H - 0 1",
     {{"g1h1", "5k2/8/8/8/8/8/8/5RK1 b -"}}},
    {"Black on g8 with both rooks",
     "r5kr/8/8/8/8/8/8/4K3 b ha - 0 1",
     {{"g8a8", "2kr3r/8/8/8/8/8/8/4K3 w -"}, {"g8h8", "r4rk1/8/8/8/8/8/8/4K3 w -"}}},
    {"the standard squares under Chess960",
     "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
     {{"e1a1", "r3k2r/8/8/8/8/8/8/2KR3R b kq"}, {"e1h1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq"}}},
};

}  // namespace

// Every castle that the generator, the move counter and the legality test
// agree on, made for good (running sums checked against a recount) and made
// and unmade in the tree, with its check told from the last move.
TEST(Chess960, CastlingAsTheVariantDefinesIt) {
  for (const CastleCase& c : CASTLE_CASES) {
    SCOPED_TRACE(c.what);
    Position pos;
    setFen960(pos, c.fen);
    Move legal[MAX_MOVES];
    const int count = pos.legalMoves(legal);
    EXPECT_EQ(pos.countLegalMoves(), count);
    std::vector<std::string> texts, expected;
    for (const auto& castle : c.castles) expected.push_back(castle.first);
    for (int i = 0; i < count; i++)
      if (isCastling(legal[i])) texts.push_back(pos.moveText(legal[i], pos.wtm));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, expected);
    // a castle the generator refuses is refused by the test after the move too
    for (const Move m : pseudoLegalMoves(pos)) EXPECT_TRUE(!isCastling(m) || pos.isLegalMove(m));
    for (int i = 0; i < count; i++) {
      if (!isCastling(legal[i])) continue;
      const std::string text = pos.moveText(legal[i], pos.wtm);
      const auto want =
          std::find_if(c.castles.begin(), c.castles.end(), [&](auto& e) { return e.first == text; });
      if (want == c.castles.end()) continue;
      Position game = pos;
      EXPECT_TRUE(game.makeGameMove(legal[i]).agrees()) << text;
      EXPECT_EQ(boardFields(game.fenString()), want->second) << text;
      EXPECT_TRUE(game.isConsistent()) << text;
      const Position before = pos;
      pos.saveScores();
      pos.makeMove(legal[i]);
      pos.updateScoresForMove(legal[i]);
      EXPECT_TRUE(pos.isConsistent()) << text;
      EXPECT_EQ(pos.lastMoveGivesCheck(), pos.sideToMoveInCheck()) << text;
      pos.unmakeMove(legal[i]);
      EXPECT_TRUE(samePosition(before, pos)) << text;
    }
  }
}

// Shredder-FEN and X-FEN set up the same position with the same key, which
// X-FEN writes back; a standard position keeps its key under Chess960.
TEST(Chess960, BothCastlingFormsReadOneWritten) {
  const std::pair<const char*, const char*> sameAs[] = {
      {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "1r4kr/8/8/8/8/8/8/1R4KR w KQkq - 0 1"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"4k3/8/8/8/8/8/8/R1R1K3 w A - 0 1", "4k3/8/8/8/8/8/8/R1R1K3 w Q - 0 1"},
      {"rr2k3/8/8/8/8/8/8/4K3 b b - 0 1", "rr2k3/8/8/8/8/8/8/4K3 b b - 0 1"},
  };
  for (const auto& [shredder, xfen] : sameAs) {
    Position a, b;
    setFen960(a, shredder);
    setFen960(b, xfen);
    EXPECT_TRUE(samePosition(a, b)) << shredder;
    EXPECT_EQ(a.fenString(), xfen);
  }
  // the inner of two rooks on one side is named by its file
  Position inner;
  setFen960(inner, "4k3/8/8/8/8/8/8/R1R1K3 w C - 0 1");
  EXPECT_EQ(boardFields(inner.fenString()), "4k3/8/8/8/8/8/8/R1R1K3 w C");
  EXPECT_EQ(inner.castleRook[castleIndex(WHITE, false)], C1);

  Position standard, variant;
  setFen(standard, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  setFen960(variant, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(standard.hashKey, variant.hashKey);
  EXPECT_EQ(standard.hashKey, Position().hashKey);
  EXPECT_FALSE(variant.freeCastling);
}

// A field naming a rook that is not there, a king off its back rank or two
// rooks for one right: the position is refused and the old one stays.
// Standard chess reads these as today: unknown letters refused, rights
// without their king and rook dropped.
TEST(Chess960, CastlingFieldsThatDoNotFitTheBoard) {
  const struct {
    const char* fen;
    bool standardReads;
    const char* standardField;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K3 w K - 0 1", true, "-"},   {"4k3/8/8/8/8/8/8/R3K3 w B - 0 1", false, ""},
      {"4k3/8/8/8/8/8/4K3/R6R w KQ - 0 1", true, "-"}, {"4k3/8/8/8/8/8/8/R1R1K3 w AC - 0 1", false, ""},
      {"4k3/8/8/8/8/8/8/4K3 w a - 0 1", false, ""},    {"r3k2r/8/8/8/8/8/8/1K5R w KQkq - 0 1", true, "kq"},
  };
  for (const auto& c : cases) {
    Position pos;
    setFen960(pos, "1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1");
    const Position before = pos;
    EXPECT_FALSE(pos.setPosition(c.fen)) << c.fen;
    EXPECT_TRUE(samePosition(before, pos, Scope::Whole)) << c.fen;
    Position standard;
    EXPECT_EQ(standard.setPosition(c.fen), c.standardReads) << c.fen;
    if (c.standardReads) {
      const std::string fields = boardFields(standard.fenString());
      EXPECT_EQ(fields.substr(fields.rfind(' ') + 1), c.standardField) << c.fen;
    }
  }
}

namespace {

struct PerftLine {
  std::string fen;
  std::vector<std::pair<int, uint64_t>> counts;
};

std::vector<PerftLine> readPerft960() {
  std::ifstream in(std::string(TARVIK_SOURCE_DIR) + "/tests/board/perft960.epd");
  std::vector<PerftLine> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    PerftLine entry;
    std::getline(fields, entry.fen, ';');
    for (std::string field; std::getline(fields, field, ';');) {
      int depth = 0;
      unsigned long long count = 0;
      if (std::sscanf(field.c_str(), " D%d %llu", &depth, &count) == 2)
        entry.counts.push_back({depth, count});
    }
    lines.push_back(entry);
  }
  return lines;
}

// the mismatches of one line at the depths asked for, each named
std::vector<std::string> perftMismatches(const PerftLine& line, int upToDepth) {
  std::vector<std::string> wrong;
  Position pos;
  pos.chess960 = true;
  pos.ply = 0;
  if (!pos.setPosition(line.fen)) return {line.fen + ": not read"};
  pos.saveScores();
  const Position before = pos;
  for (const auto& [depth, count] : line.counts) {
    if (depth > upToDepth) continue;
    const uint64_t ours = pos.perft(depth);
    if (ours != count)
      wrong.push_back(line.fen + " depth " + std::to_string(depth) + ": " + std::to_string(ours) +
                      ", stockfish " + std::to_string(count));
  }
  if (!samePosition(before, pos)) wrong.push_back(line.fen + ": perft changed the position");
  return wrong;
}

}  // namespace

// the data file holds the 960 starting positions, each once, before the varied ones
TEST(Chess960, PerftShallowOnEveryFifthLine) {
  const std::vector<PerftLine> lines = readPerft960();
  ASSERT_GE(lines.size(), 1160u);
  std::set<std::string> starts;
  for (size_t i = 0; i < 960; i++) starts.insert(lines[i].fen.substr(0, 8));
  EXPECT_EQ(starts.size(), 960u);
  for (size_t i = 0; i < lines.size(); i += 5)
    for (const std::string& wrong : perftMismatches(lines[i], 3)) ADD_FAILURE() << wrong;
}

// Every line at every depth it has (the starting positions to depth 4, the
// varied ones to 4, 5 or 6): one wrong count fails, and every one is named.
TEST(DeepPerft960, StockfishCountsEverywhere) {
  const std::vector<PerftLine> lines = readPerft960();
  ASSERT_GE(lines.size(), 1160u);
  size_t wrongCount = 0;
  for (const PerftLine& line : lines) {
    for (const std::string& wrong : perftMismatches(line, 99)) {
      ADD_FAILURE() << wrong;
      wrongCount++;
    }
  }
  EXPECT_EQ(wrongCount, 0u) << "perft counts differ from stockfish's";
}
