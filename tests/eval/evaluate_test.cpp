// The positional terms one by one on small positions (each with a twin where
// the term must stay silent), the endgame rules, colour symmetry, the eval
// command, and that evaluate leaves the position exactly as it found it.
#include "eval/evaluate.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/psqt.h"
#include "board/rules_helpers.h"

namespace {

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// the same position with the colours exchanged and the board turned over
std::string mirrorFen(const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side, castle, ep, rest;
  in >> placement >> side >> castle >> ep;
  std::getline(in, rest);
  std::vector<std::string> ranks;
  std::stringstream rows(placement);
  for (std::string row; std::getline(rows, row, '/');) ranks.insert(ranks.begin(), row);
  std::string board;
  for (const std::string& row : ranks) {
    if (!board.empty()) board += '/';
    for (char c : row) board += std::isupper(c) ? char(std::tolower(c)) : char(std::toupper(c));
  }
  std::string rights;
  for (char c : std::string("KQkq"))
    if (castle.find(std::isupper(c) ? char(std::tolower(c)) : char(std::toupper(c))) != std::string::npos)
      rights += c;
  if (rights.empty()) rights = "-";
  if (ep != "-") ep[1] = ep[1] == '3' ? '6' : '3';
  return board + (side == "w" ? " b " : " w ") + rights + " " + ep + rest;
}

struct TermCase {
  const char* what;
  const char* fen;
  EvalTerm term;
  int side;
  int opening;
  int endgame;
};

// Values by hand from the tables. Pawn rows keep the kings away from the
// stop squares unless the row is about the kings; a Black rook (or none of
// Black's pieces) decides whether the square rule is asked at all.
const TermCase termCases[] = {
    // isolated and doubled pawns: a file is penalised once
    {"isolated d-pawn", "4k3/2pp4/8/8/8/8/3P4/4K3 w - - 0 1", EvalTerm::Pawns, WHITE, -15, -25},
    {"d-pawn with a neighbour", "4k3/2pp4/8/8/8/8/3PP3/4K3 w - - 0 1", EvalTerm::Pawns, WHITE, 0, 0},
    {"isolated doubled", "4k3/2pp4/8/8/8/3P4/3P4/4K3 w - - 0 1", EvalTerm::Pawns, WHITE, -15, -55},
    {"doubled with a neighbour", "4k3/2pp4/8/8/8/3P4/3PP3/4K3 w - - 0 1", EvalTerm::Pawns, WHITE, -1, -4},
    {"tripled counts once", "4k3/2pp4/8/8/3P4/3P4/3PP3/4K3 w - - 0 1", EvalTerm::Pawns, WHITE, -1, -4},
    // backward pawn whose stop square an enemy piece holds
    {"backward, knight on the stop", "4k3/3pp3/8/8/2PnP3/3P4/8/4K3 w - - 0 1", EvalTerm::Pawns, WHITE, -30,
     0},
    {"backward, own knight on the stop", "4k3/3pp3/8/8/2PNP3/3P4/8/4K3 w - - 0 1", EvalTerm::Pawns, WHITE, 0,
     0},
    {"backward, enemy pawn on the stop", "4k3/3pp3/8/8/2PpP3/3P4/8/4K3 w - - 0 1", EvalTerm::Pawns, WHITE, 0,
     0},
    {"no backward pawn on the a-file", "4k3/p7/8/8/nP6/P7/8/4K3 w - - 0 1", EvalTerm::Pawns, WHITE, 0, 0},
    {"neighbour level, not backward", "4k3/3pp3/8/8/3nP3/2PP4/8/4K3 w - - 0 1", EvalTerm::Pawns, WHITE, 0, 0},
    // passed pawn advance: isolated (-15, -25) plus u / 3 and u
    {"passer on e2", "k6r/8/8/8/8/8/4P3/K7 w - - 0 1", EvalTerm::Pawns, WHITE, -15, -25},
    {"passer on e3", "k6r/8/8/8/8/4P3/8/K7 w - - 0 1", EvalTerm::Pawns, WHITE, -8, -4},
    {"passer on e4", "k6r/8/8/8/4P3/8/8/K7 w - - 0 1", EvalTerm::Pawns, WHITE, -1, 17},
    {"passer on e5", "k6r/8/8/4P3/8/8/8/K7 w - - 0 1", EvalTerm::Pawns, WHITE, 13, 61},
    {"passer on e6", "k6r/8/4P3/8/8/8/8/K7 w - - 0 1", EvalTerm::Pawns, WHITE, 34, 122},
    {"passer on e7", "k6r/4P3/8/8/8/8/8/K7 w - - 0 1", EvalTerm::Pawns, WHITE, 54, 183},
    // u = 59 with e8 taken; without neighbours the blocked pawn is backward too (-30)
    {"passer on e7, e8 taken", "k3r3/4P3/8/8/8/8/8/K7 w - - 0 1", EvalTerm::Pawns, WHITE, -26, 34},
    {"passer on e6, e7 taken: full bonus", "k7/4r3/4P3/8/8/8/8/K7 w - - 0 1", EvalTerm::Pawns, WHITE, 4, 122},
    {"pawn on d6 ahead: not passed", "k6r/8/3p4/4P3/8/8/8/K7 w - - 0 1", EvalTerm::Pawns, WHITE, -15, -25},
    // kings one or two steps from the stop square (e6)
    {"own king beside the stop", "k6r/8/8/4PK2/8/8/8/8 w - - 0 1", EvalTerm::Pawns, WHITE, 13, 136},
    {"own king two from the stop", "k6r/8/8/4P3/6K1/8/8/8 w - - 0 1", EvalTerm::Pawns, WHITE, 13, 76},
    {"enemy king beside the stop", "7r/3k4/8/4P3/8/8/8/K7 w - - 0 1", EvalTerm::Pawns, WHITE, 13, -14},
    {"enemy king two from the stop", "7r/2k5/8/4P3/8/8/8/K7 w - - 0 1", EvalTerm::Pawns, WHITE, 13, 46},
    // connected passers, counted once at the right-hand file
    {"connected on d6 e6", "1r5k/8/3PP3/8/8/8/8/K7 w - - 0 1", EvalTerm::Pawns, WHITE, 98, 434},
    {"connected on d7 e6", "1r5k/3P4/4P3/8/8/8/8/K7 w - - 0 1", EvalTerm::Pawns, WHITE, 118, 523},
    {"d5 e4: too far back", "1r5k/8/8/3P4/4P3/8/8/K7 w - - 0 1", EvalTerm::Pawns, WHITE, 42, 128},
    {"d7 e5: two ranks apart", "1r5k/3P4/8/4P3/8/8/8/K7 w - - 0 1", EvalTerm::Pawns, WHITE, 97, 294},
    // the square rule against a bare king: 120 * rank + 350 on both sums
    {"unstoppable a5", "8/8/8/P3k3/8/8/8/7K w - - 0 1", EvalTerm::Pawns, WHITE, 843, 891},
    {"a5 caught with Black to move", "8/8/8/P3k3/8/8/8/7K b - - 0 1", EvalTerm::Pawns, WHITE, 13, 61},
    {"a5 caught: own king in the way", "8/K7/8/P3k3/8/8/8/8 w - - 0 1", EvalTerm::Pawns, WHITE, 13, 136},
    {"a5 free: own king beside it", "8/1K6/8/P3k3/8/8/8/8 w - - 0 1", EvalTerm::Pawns, WHITE, 843, 966},
    {"a2 counts as five steps", "8/8/8/8/8/8/P5k1/4K3 w - - 0 1", EvalTerm::Pawns, WHITE, 455, 445},
    {"a2 caught by a king five away", "8/8/8/8/8/5k2/P7/4K3 w - - 0 1", EvalTerm::Pawns, WHITE, -15, -25},
    {"no square rule against a rook", "6r1/8/8/P3k3/8/8/8/7K w - - 0 1", EvalTerm::Pawns, WHITE, 13, 61},

    // king safety: shelter base, centre file, attackers within three steps
    {"far queen, full shelter", "3q2k1/8/8/8/8/8/5PPP/6K1 w - - 0 1", EvalTerm::KingSafety, WHITE, 4, 0},
    {"queen three steps away", "6k1/8/8/8/6q1/8/5PPP/6K1 w - - 0 1", EvalTerm::KingSafety, WHITE, -16, 0},
    {"queen two steps away", "6k1/8/8/8/8/7q/5PPP/6K1 w - - 0 1", EvalTerm::KingSafety, WHITE, -76, 0},
    {"queen and knight", "6k1/8/8/8/5n2/7q/5PPP/6K1 w - - 0 1", EvalTerm::KingSafety, WHITE, -355, 0},
    {"bishop two steps away", "3q2k1/8/8/8/8/4b3/5PPP/6K1 w - - 0 1", EvalTerm::KingSafety, WHITE, -15, 0},
    {"pawns are no attackers", "3q2k1/8/8/8/8/7p/5PPP/6K1 w - - 0 1", EvalTerm::KingSafety, WHITE, 4, 0},
    {"rook and bishop: too little", "r5k1/8/8/8/8/4b3/5PPP/6K1 w - - 0 1", EvalTerm::KingSafety, WHITE, 0, 0},
    {"broken shelter", "3q2k1/8/8/8/8/6P1/5P1P/6K1 w - - 0 1", EvalTerm::KingSafety, WHITE, -4, 0},
    {"shelter base truncates", "3q2k1/n7/8/8/8/8/5PP1/6K1 w - - 0 1", EvalTerm::KingSafety, WHITE, -10, 0},
    {"one attacker, may castle", "6k1/8/8/8/8/7q/3PPP2/4K2R w K - 0 1", EvalTerm::KingSafety, WHITE, -38, 0},
    {"one attacker, castling gone", "6k1/8/8/8/8/7q/3PPP2/4K2R w - - 0 1", EvalTerm::KingSafety, WHITE, -58,
     0},
    {"two attackers, may castle", "6k1/8/8/8/8/2n4q/3PPP2/4K2R w K - 0 1", EvalTerm::KingSafety, WHITE, -117,
     0},
    {"two attackers, castling gone", "6k1/8/8/8/8/2n4q/3PPP2/4K2R w - - 0 1", EvalTerm::KingSafety, WHITE,
     -197, 0},
    {"Black's rights do not help", "4k2r/8/8/8/8/7q/3PPP2/4K2R w k - 0 1", EvalTerm::KingSafety, WHITE, -56,
     0},

    // a rook shut in by its own king, with an own pawn on the rook's file
    {"king g1, rook h1, pawn h2", "6k1/8/8/8/8/8/7P/6KR w - - 0 1", EvalTerm::TrappedRook, WHITE, -250, 0},
    {"king g1, rook h1, no h-pawn", "6k1/8/8/8/8/8/6P1/6KR w - - 0 1", EvalTerm::TrappedRook, WHITE, 0, 0},
    {"h-pawn anywhere on the file", "6k1/8/8/8/7P/8/8/6KR w - - 0 1", EvalTerm::TrappedRook, WHITE, -250, 0},
    {"king f1, rook g1", "6k1/8/8/8/8/8/6P1/5KR1 w - - 0 1", EvalTerm::TrappedRook, WHITE, -250, 0},
    {"king f1, rook h1", "6k1/8/8/8/8/8/7P/5K1R w - - 0 1", EvalTerm::TrappedRook, WHITE, -250, 0},
    {"king b1, rook a1", "6k1/8/8/8/8/8/P7/RK6 w - - 0 1", EvalTerm::TrappedRook, WHITE, -250, 0},
    {"king c1, rook b1", "6k1/8/8/8/8/8/1P6/1RK5 w - - 0 1", EvalTerm::TrappedRook, WHITE, -250, 0},
    {"king in the corner", "6k1/8/8/8/8/8/6P1/6RK w - - 0 1", EvalTerm::TrappedRook, WHITE, 0, 0},
    {"Black king g8, rook h8", "6kr/7p/8/8/8/8/8/6K1 b - - 0 1", EvalTerm::TrappedRook, BLACK, -250, 0},

    // blocked bishops, both sums; the side needs more than 19 in pieces
    {"both bishops shut in", "4k3/8/8/8/8/8/1P1PP1P1/R1BQKB2 w - - 0 1", EvalTerm::BlockedBishops, WHITE, -80,
     -80},
    {"shut in, but too little material", "4k3/8/8/8/8/8/1P1PP1P1/2BQKB2 w - - 0 1", EvalTerm::BlockedBishops,
     WHITE, 0, 0},
    {"one step closed, far square empty", "4k3/8/8/8/8/8/1P6/R1BQKB2 w - - 0 1", EvalTerm::BlockedBishops,
     WHITE, 0, 0},
    {"one step closed, enemy pawn beyond", "4k3/8/8/8/8/4p3/1P6/R1BQKB2 w - - 0 1", EvalTerm::BlockedBishops,
     WHITE, -40, -40},
    {"one step closed, own piece beyond", "4k3/8/8/8/8/4N3/1P6/R1BQKB2 w - - 0 1", EvalTerm::BlockedBishops,
     WHITE, -15, -15},
    {"one step closed, enemy piece beyond", "4k3/8/8/8/8/4n3/1P6/R1BQKB2 w - - 0 1", EvalTerm::BlockedBishops,
     WHITE, -15, -15},
    {"a-file edge, enemy pawn beyond", "4k3/8/8/2p5/8/B7/8/R2QKB2 w - - 0 1", EvalTerm::BlockedBishops, WHITE,
     -40, -40},
    {"far square off the board", "k7/5P2/6B1/8/8/8/8/1R1QKB2 w - - 0 1", EvalTerm::BlockedBishops, WHITE, -15,
     -15},
    {"beyond the far rank is open", "B3k3/8/8/8/8/8/8/R2QKB2 w - - 0 1", EvalTerm::BlockedBishops, WHITE, -15,
     -15},
    {"bishop and knight: no pair", "4k3/8/8/8/8/8/1P1PP1P1/RNBQK3 w - - 0 1", EvalTerm::BlockedBishops, WHITE,
     0, 0},
    {"Black bishop a8 behind b7", "b2qkb1r/1p6/8/8/8/8/8/4K3 w - - 0 1", EvalTerm::BlockedBishops, BLACK, -40,
     -40},
    {"Black bishop a8, pawn on b6", "b2qkb1r/8/1p6/8/8/8/8/4K3 w - - 0 1", EvalTerm::BlockedBishops, BLACK, 0,
     0},
};

struct NodeScore {
  std::string fen;
  int score;
};

// A position and the pawn cache of its evaluation, as a search worker holds
// them; the cache lives through the test, as it lives through a search.
class Evaluation : public ::testing::Test {
 protected:
  void setUp(const std::string& fen) { ASSERT_TRUE(pos.setPosition(fen)) << fen; }
  int evaluate() { return ::evaluate(pos, pawns); }
  TermScore evaluatedSums() { return ::evaluatedSums(pos, pawns); }
  TermScore evalTerm(EvalTerm term, int side) const { return ::evalTerm(pos, term, side); }
  int countPieces(int code) const { return ::countPieces(pos, code); }
  int kingShelter(int side) const { return ::kingShelter(pos, side); }
  bool isPassedPawn(int file, int side) const { return ::isPassedPawn(pos, file, side); }
  Move findPromotion(int promo) const;
  TermScore beyondTerms();
  TermScore sumsOfTerms() const;
  void walkTree(int depth, bool promoted, std::vector<NodeScore>& seen);

  Position pos;
  PawnCache pawns;
};

class EvalTerms : public Evaluation {};
class EvalBishopPair : public Evaluation {};
class EvalEndgameRules : public Evaluation {};
class EvalSymmetry : public Evaluation {};
class EvalPawnTerms : public Evaluation {};
class EvalRestore : public Evaluation {};

TEST_F(EvalTerms, ValuesFromTheTables) {
  for (const TermCase& c : termCases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.fen);
    setUp(c.fen);
    const TermScore t = evalTerm(c.term, c.side);
    EXPECT_EQ(t.opening, c.opening);
    EXPECT_EQ(t.endgame, c.endgame);
  }
}

TEST_F(EvalTerms, StartPosition) {
  setUp(START_FEN);
  for (int side : {WHITE, BLACK}) {
    EXPECT_EQ(evalTerm(EvalTerm::Pawns, side).opening, 0);
    EXPECT_EQ(evalTerm(EvalTerm::KingSafety, side).opening, -26);  // e-file -42, shelter +16
    EXPECT_EQ(evalTerm(EvalTerm::TrappedRook, side).opening, 0);
    EXPECT_EQ(evalTerm(EvalTerm::BlockedBishops, side).endgame, -80);
  }
  EXPECT_EQ(evaluate(), -8);
}

struct ShelterCase {
  const char* fen;
  int side;
  int shelter;
};

TEST_F(EvalTerms, KingShelterClasses) {
  const ShelterCase cases[] = {
      {"4k3/8/8/8/8/8/5PPP/6K1 w - - 0 1", WHITE, 0},
      {"4k3/8/8/8/8/7P/5PP1/6K1 w - - 0 1", WHITE, 1},
      {"4k3/8/8/8/8/6P1/5P1P/6K1 w - - 0 1", WHITE, 2},
      {"4k3/8/8/8/8/8/5PP1/6K1 w - - 0 1", WHITE, 3},
      {"4k3/8/8/8/8/8/5P1P/6K1 w - - 0 1", WHITE, 6},
      {"4k3/8/8/8/8/8/6P1/6K1 w - - 0 1", WHITE, 5},
      {"4k3/8/8/8/8/5P2/6P1/6K1 w - - 0 1", WHITE, 3},
      {"4k3/8/8/8/8/6P1/5P2/6K1 w - - 0 1", WHITE, 3},
      {"4k3/8/8/8/8/8/5P2/6K1 w - - 0 1", WHITE, 7},
      {"4k3/8/8/8/8/5PPP/8/6K1 w - - 0 1", WHITE, 3},
      {"4k3/8/8/8/8/5PP1/8/6K1 w - - 0 1", WHITE, 5},
      {"4k3/8/8/8/8/8/8/6K1 w - - 0 1", WHITE, 7},
      {"4k3/8/8/8/8/8/5PNP/6K1 w - - 0 1", WHITE, 0},  // any own piece shelters
      {"4k3/8/8/8/8/8/5PpP/6K1 w - - 0 1", WHITE, 6},  // an enemy one does not
      {"4k3/8/8/8/8/8/5PP1/7K w - - 0 1", WHITE, 3},   // h-file king: g2 is the centre
      {"4k3/8/8/8/8/8/PPP5/K7 w - - 0 1", WHITE, 0},   // a-file king: b2 is the centre
      {"4k3/8/8/8/8/8/1PP5/K7 w - - 0 1", WHITE, 3},
      {"8/3k2K1/8/8/8/8/8/8 w - - 0 1", WHITE, 7},  // too far up for a shelter
      {"6k1/5ppp/8/8/8/8/8/4K3 b - - 0 1", BLACK, 0},
      {"6k1/5p1p/6p1/8/8/8/8/4K3 b - - 0 1", BLACK, 2},
      {"8/8/8/8/8/8/1k6/4K3 w - - 0 1", BLACK, 7},
  };
  for (const ShelterCase& c : cases) {
    SCOPED_TRACE(c.fen);
    setUp(c.fen);
    EXPECT_EQ(kingShelter(c.side), c.shelter);
  }
}

struct PassedCase {
  const char* fen;
  int file;
  int side;
  bool passed;
};

TEST_F(EvalTerms, IsPassedPawn) {
  const PassedCase cases[] = {
      {"k7/8/3p4/4P3/8/8/8/K7 w - - 0 1", 4, WHITE, false},  // enemy ahead on a neighbouring file
      {"k7/8/8/3pP3/8/8/8/K7 w - - 0 1", 4, WHITE, true},    // level with it does not count
      {"k7/8/8/3pP3/8/8/8/K7 w - - 0 1", 3, BLACK, true},
      {"k7/4p3/8/4P3/8/8/8/K7 w - - 0 1", 4, WHITE, false},  // enemy ahead on its own file
      {"k7/4p3/8/4P3/8/8/8/K7 w - - 0 1", 4, BLACK, false},
      {"k7/8/8/4P3/5p2/8/8/K7 w - - 0 1", 4, WHITE, true},  // enemy behind it
      {"k7/8/8/4P3/5p2/8/8/K7 w - - 0 1", 5, BLACK, true},
      {"k7/1p6/8/P7/8/8/8/K7 w - - 0 1", 0, WHITE, false},  // edge files read the sentinels
      {"k7/8/8/P7/8/8/6p1/K7 w - - 0 1", 0, WHITE, true},
      {"k7/6p1/8/7P/8/8/8/K7 w - - 0 1", 7, WHITE, false},
  };
  for (const PassedCase& c : cases) {
    SCOPED_TRACE(c.fen);
    setUp(c.fen);
    EXPECT_EQ(isPassedPawn(c.file, c.side), c.passed);
  }
}

// Promote e7 to the given piece on e8 and return the move (the promoted
// piece then stands right behind the king in White's list).
Move Evaluation::findPromotion(int promo) const {
  Move list[MAX_MOVES];
  const int n = pos.generateMoves(list);
  for (int i = 0; i < n; i++)
    if (moveTo(list[i]) == E8 && movePromo(list[i]) == promo) return list[i];
  return NO_MOVE;
}

// what evaluatedSums adds beyond the four terms: the rules and the pair
TermScore Evaluation::beyondTerms() {
  TermScore total{pos.scoreOpening, pos.scoreEndgame};
  for (EvalTerm term :
       {EvalTerm::Pawns, EvalTerm::KingSafety, EvalTerm::TrappedRook, EvalTerm::BlockedBishops}) {
    const TermScore w = evalTerm(term, WHITE), b = evalTerm(term, BLACK);
    total.opening += w.opening - b.opening;
    total.endgame += w.endgame - b.endgame;
  }
  const TermScore sums = evaluatedSums();
  return {sums.opening - total.opening, sums.endgame - total.endgame};
}

TEST_F(EvalBishopPair, CountsAdjacentBishopsOnly) {
  setUp(START_FEN);
  EXPECT_EQ(countPieces(WHITE_BISHOP), 2);
  EXPECT_EQ(countPieces(BLACK_KNIGHT), 2);
  EXPECT_EQ(countPieces(WHITE_QUEEN), 1);
  EXPECT_EQ(countPieces(BLACK_ROOK), 2);

  setUp("k7/4P3/8/8/8/8/8/2BQKB2 w - - 0 1");
  EXPECT_EQ(beyondTerms().opening, 50);
  const Move promote = findPromotion(PROMO_BISHOP);
  ASSERT_FALSE(isNoMove(promote));
  pos.saveScores();
  pos.makeMove(promote);
  ASSERT_TRUE(pos.isLegal(promote, false));
  pos.updateScoresForMove(promote);
  // list: king, the new bishop, queen, bishop, bishop: the pair is not seen
  EXPECT_EQ(countPieces(WHITE_BISHOP), 1);
  EXPECT_EQ(beyondTerms().opening, 0);
  EXPECT_EQ(beyondTerms().endgame, 0);
  pos.unmakeMove(promote);
  EXPECT_EQ(countPieces(WHITE_BISHOP), 2);

  // set up from a FEN the list is sorted and the first two bishops pair up
  setUp("k3B3/8/8/8/8/8/8/2BQKB2 w - - 0 1");
  EXPECT_EQ(countPieces(WHITE_BISHOP), 2);
  setUp("k7/8/8/8/8/8/PPPPPPPP/3QKB2 w - - 0 1");
  EXPECT_EQ(countPieces(WHITE_BISHOP), 1);
  EXPECT_EQ(countPieces(WHITE_KNIGHT), 0);
  EXPECT_EQ(countPieces(WHITE_PAWN), 2);
}

TEST_F(EvalBishopPair, AddsFiftyToBothSums) {
  setUp("8/8/4k3/8/8/2BBK3/8/8 w - - 0 1");  // nothing else fires with so little
  const TermScore sums = evaluatedSums();
  EXPECT_EQ(sums.opening, pos.scoreOpening + 50);
  EXPECT_EQ(sums.endgame, pos.scoreEndgame + 50);
  setUp(mirrorFen("8/8/4k3/8/8/2BBK3/8/8 w - - 0 1"));
  EXPECT_EQ(evaluatedSums().opening, pos.scoreOpening - 50);
}

TEST_F(EvalEndgameRules, LoneMinorAndTwoKnightsAreDrawn) {
  const char* const drawn[] = {
      "8/8/4k3/8/8/2B1K3/8/8 w - - 0 1", "8/8/4k3/8/8/2B1K3/8/8 b - - 0 1", "8/8/4k3/8/8/2N1K3/8/8 b - - 0 1",
      "8/8/4k3/8/8/4K3/8/1n6 w - - 0 1", "8/8/4k3/8/8/2NNK3/8/8 w - - 0 1", "8/8/2nnk3/8/8/4K3/8/8 b - - 0 1",
  };
  for (const char* fen : drawn) {
    SCOPED_TRACE(fen);
    setUp(fen);
    EXPECT_EQ(evaluatedSums().opening, 0);
    EXPECT_EQ(evaluatedSums().endgame, 0);
    EXPECT_EQ(evaluate(), -8);
  }
  // bishop and knight can mate: the sums stand (no term fires with so little)
  setUp("8/8/4k3/8/8/2BNK3/8/8 w - - 0 1");
  EXPECT_EQ(evaluatedSums().opening, pos.scoreOpening);
  EXPECT_EQ(evaluatedSums().endgame, pos.scoreEndgame);
  EXPECT_LT(evaluate(), -8);
}

TEST_F(EvalEndgameRules, LonePawnAgainstMinor) {
  // d2 is isolated (-15, -25) and passed with its own king beside the stop (+75)
  setUp("8/8/4k3/8/8/4K1n1/3P4/8 w - - 0 1");
  TermScore sums = evaluatedSums();
  EXPECT_EQ(sums.opening, pos.scoreOpening - 15);
  EXPECT_EQ(sums.endgame, pos.scoreEndgame + 50 + 437);

  setUp("8/8/4k3/8/8/4K1b1/3P4/8 w - - 0 1");
  EXPECT_EQ(evaluatedSums().endgame, pos.scoreEndgame + 50 + 437);

  // two pawns against the knight: no rule
  setUp("8/8/4k3/8/8/4K1n1/3P3P/8 w - - 0 1");
  sums = evaluatedSums();
  const int pawnTerms = evalTerm(EvalTerm::Pawns, WHITE).endgame;
  EXPECT_EQ(sums.endgame, pos.scoreEndgame + pawnTerms);
}

// the positions of every table above plus a few full middle games
std::vector<std::string> symmetryFens() {
  std::vector<std::string> fens = {
      START_FEN,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8",
      "2r3k1/1p3ppp/p3p3/3pP3/1P1P4/P4N2/5PPP/2R3K1 b - - 0 25",
      "8/8/4k3/8/8/4K1n1/3P4/8 w - - 0 1",
      "8/8/4k3/8/8/2NNK3/8/8 b - - 0 1",
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
  };
  for (const TermCase& c : termCases) fens.push_back(c.fen);
  return fens;
}

// Every term is symmetric: Black's term in the mirror equals White's in the
// original, and evaluate (from the side that just moved) is unchanged. The
// one thing that is not symmetric by design is the move bonus, which the
// mirror hands to the other side together with the move.
TEST_F(EvalSymmetry, MirrorGivesTheOppositeScore) {
  const EvalTerm terms[] = {EvalTerm::Pawns, EvalTerm::KingSafety, EvalTerm::TrappedRook,
                            EvalTerm::BlockedBishops};
  for (const std::string& fen : symmetryFens()) {
    SCOPED_TRACE(fen);
    setUp(fen);
    TermScore original[4][2];
    for (int t = 0; t < 4; t++)
      for (int side : {BLACK, WHITE}) original[t][side] = evalTerm(terms[t], side);
    const TermScore sums = evaluatedSums();
    const int score = evaluate();
    const int o = pos.scoreOpening, e = pos.scoreEndgame;

    setUp(mirrorFen(fen));
    EXPECT_EQ(pos.scoreOpening, -o);
    EXPECT_EQ(pos.scoreEndgame, -e);
    for (int t = 0; t < 4; t++)
      for (int side : {BLACK, WHITE}) {
        EXPECT_EQ(evalTerm(terms[t], side ^ 1).opening, original[t][side].opening) << "term " << t;
        EXPECT_EQ(evalTerm(terms[t], side ^ 1).endgame, original[t][side].endgame) << "term " << t;
      }
    EXPECT_EQ(evaluatedSums().opening, -sums.opening);
    EXPECT_EQ(evaluatedSums().endgame, -sums.endgame);
    EXPECT_EQ(evaluate(), score);
  }
}

TEST_F(EvalSymmetry, MoveBonusGoesToTheSideToMove) {
  // nothing here depends on the side to move but the bonus of 8
  for (const char* fen : {START_FEN, "4k3/2pp4/8/8/8/8/3P4/4K3 w - - 0 1"}) {
    SCOPED_TRACE(fen);
    setUp(fen);
    const int whiteToMove = evaluate();
    std::string other = fen;
    other[other.find(" w ") + 1] = 'b';
    setUp(other);
    // from White's point of view the two differ by twice the bonus
    EXPECT_EQ(-whiteToMove - evaluate(), 16);
  }
}

// Walk a small tree with the running sums kept incrementally, as the search
// does: at every node evaluate must leave everything as it was, but for the
// running sums it saves into the current ply record. Nodes below a
// promotion are not kept, since only there the list order differs from a
// position set up afresh.
void Evaluation::walkTree(int depth, bool promoted, std::vector<NodeScore>& seen) {
  Position expected = pos;
  expected.saveScores();
  const int score = evaluate();
  EXPECT_TRUE(rules::samePosition(expected, pos, rules::Scope::Whole)) << pos.fenString();
  EXPECT_EQ(pos.currentRecord().savedOpening, pos.scoreOpening);
  EXPECT_EQ(pos.currentRecord().savedEndgame, pos.scoreEndgame);
  if (!promoted) seen.push_back({pos.fenString(), score});
  if (depth == 0) return;
  pos.saveScores();
  const bool inCheck = pos.sideToMoveInCheck();
  Move list[MAX_MOVES];
  const int n = pos.generateMoves(list);
  for (int i = 0; i < n; i++) {
    pos.makeMove(list[i]);
    if (pos.isLegal(list[i], inCheck)) {
      pos.updateScoresForMove(list[i]);
      walkTree(depth - 1, promoted || movePromo(list[i]) != PROMO_NONE, seen);
    }
    pos.unmakeMove(list[i]);
  }
}

// Twins with the same pawns where the pawn term still differs by the board:
// an enemy knight on a backward pawn's stop square, the enemy king by a
// passer, a seventh-rank passer's promotion square taken. Whichever twin was
// evaluated before, the sums are those of the terms taken one by one.
TermScore Evaluation::sumsOfTerms() const {
  int opening = pos.scoreOpening, endgame = pos.scoreEndgame;
  for (int side : {WHITE, BLACK}) {
    const int sign = side == WHITE ? 1 : -1;
    for (EvalTerm term :
         {EvalTerm::Pawns, EvalTerm::KingSafety, EvalTerm::TrappedRook, EvalTerm::BlockedBishops}) {
      const TermScore t = evalTerm(term, side);
      opening += sign * t.opening;
      endgame += sign * t.endgame;
    }
  }
  return {opening, endgame};
}

TEST_F(EvalPawnTerms, TwinsWithTheSamePawnsKeepTheirOwnBoardParts) {
  const char* const twins[][2] = {
      {"1k6/8/P7/8/8/2PnP3/3P4/4K3 w - - 0 1", "7k/8/P7/8/8/2P1P3/3P3n/4K3 w - - 0 1"},
      {"r3k3/P7/8/8/8/8/8/4K3 w - - 0 1", "4k2r/P7/8/8/8/8/8/4K3 w - - 0 1"},
  };
  for (const auto& pair : twins) {
    for (const char* fen : {pair[0], pair[1], pair[0]}) {
      SCOPED_TRACE(fen);
      setUp(fen);
      const TermScore expected = sumsOfTerms();
      const TermScore sums = evaluatedSums();
      EXPECT_EQ(sums.opening, expected.opening);
      EXPECT_EQ(sums.endgame, expected.endgame);
    }
    setUp(pair[0]);
    const TermScore first = evalTerm(EvalTerm::Pawns, WHITE);
    setUp(pair[1]);
    const TermScore second = evalTerm(EvalTerm::Pawns, WHITE);
    EXPECT_TRUE(first.opening != second.opening || first.endgame != second.endgame)
        << pair[0] << " " << first.opening << " " << first.endgame << " " << second.opening << " "
        << second.endgame;
  }
}

TEST_F(EvalRestore, EvaluateLeavesThePositionAsItWas) {
  for (const char* fen :
       {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"}) {
    SCOPED_TRACE(fen);
    setUp(fen);
    pos.saveScores();
    const Position root = pos;
    std::vector<NodeScore> seen;
    walkTree(2, false, seen);
    EXPECT_TRUE(rules::samePosition(root, pos));
    EXPECT_GT(seen.size(), 100u);
    // the incremental state the tree reached evaluates like a fresh set-up
    for (const NodeScore& node : seen) {
      setUp(node.fen);
      EXPECT_EQ(evaluate(), node.score) << node.fen;
    }
  }
}

}  // namespace
