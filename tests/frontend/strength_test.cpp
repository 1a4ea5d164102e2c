// Strength levels: the options from every protocol, a limited search that a
// seed repeats, and what the lowest and the highest level still see.
#include "search/strength.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include "board/position.h"
#include "frontend_fixture.h"
#include "search/rootmoves.h"

namespace {

TEST_F(FrontEnd, StrengthOptionsFromEveryProtocol) {
  struct Case {
    const char* mode;
    std::vector<std::string> lines;
    std::vector<std::string> printed;
    int inForce;  // strengthInForce(): 0 for full strength
  } cases[] = {
      {"uci", {"setoption name UCI_Elo value 1200"}, {}, 0},
      {"uci", {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 1200"}, {}, 1200},
      {"uci", {"setoption name UCI_Elo value 1200", "setoption name UCI_LimitStrength value true"}, {}, 1200},
      {"uci", {"setoption name UCI_LimitStrength value true"}, {}, DEFAULT_LIMITED_ELO},
      {"uci",
       {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 500"},
       {"info string UCI_Elo 500 is out of range 1000 to 2000: clamped to 1000"},
       1000},
      {"uci",
       {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 99999999999"},
       {"info string UCI_Elo 99999999999 is out of range 1000 to 2000: clamped to 2000"},
       2000},
      {"uci",
       {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value strong"},
       {"info string UCI_Elo needs a number of Elo from 1000 to 2000, not 'strong'"},
       DEFAULT_LIMITED_ELO},
      {"uci",
       {"setoption name UCI_LimitStrength value yes"},
       {"info string UCI_LimitStrength needs the value true or false, not 'yes'"},
       0},
      {"uci",
       {"setoption name UCI_LimitStrength value true", "setoption name UCI_LimitStrength value false"},
       {},
       0},
      {"uci", {"setoption name Skill Level value 0"}, {}, MIN_LIMITED_ELO},
      {"uci", {"setoption name Skill Level value 10"}, {}, (MIN_LIMITED_ELO + MAX_LIMITED_ELO) / 2},
      {"uci", {"setoption name Skill Level value 20"}, {}, 0},
      {"uci",
       {"setoption name Skill Level value 21"},
       {"info string Skill Level 21 is out of range 0 to 20: clamped to 20"},
       0},
      // UCI_LimitStrength's level wins over Skill Level's
      {"uci",
       {"setoption name Skill Level value 0", "setoption name UCI_LimitStrength value true",
        "setoption name UCI_Elo value 1700"},
       {},
       1700},
      {"uci",
       {"setoption name Strength Seed value -1"},
       {"info string Strength Seed -1 is out of range 0 to 2147483647: clamped to 0"},
       0},
      {"xboard", {"option UCI_LimitStrength=1", "option UCI_Elo=1400"}, {}, 1400},
      {"xboard", {"option UCI_Elo=1400"}, {}, 0},
      {"xboard",
       {"option UCI_LimitStrength=1", "option UCI_Elo=3000"},
       {"telluser UCI_Elo 3000 is out of range 1000 to 2000: clamped to 2000"},
       2000},
      {"xboard", {"option Skill Level=5"}, {}, MIN_LIMITED_ELO + (MAX_LIMITED_ELO - MIN_LIMITED_ELO) / 4},
      {"console", {"elo 1300"}, {}, 1300},
      {"console", {"elo 1300", "elo off"}, {}, 0},
      {"console", {"elo 900"}, {"elo 900 is out of range 1000 to 2000: clamped to 1000"}, 1000},
      {"console", {"elo"}, {"elo needs a number from 1000 to 2000, or off"}, 0},
      {"console", {"elo weak"}, {"elo needs a number from 1000 to 2000, or off, not 'weak'"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    resetEngineState();
    if (std::string(c.mode) == "uci") enterUciMode();
    if (std::string(c.mode) == "xboard") setProtocolModes(uciMode, true);
    std::vector<std::string> lines;
    for (const std::string& line : c.lines) {
      const std::vector<std::string> printed = handle({line});
      lines.insert(lines.end(), printed.begin(), printed.end());
    }
    EXPECT_EQ(lines, c.printed);
    EXPECT_EQ(strengthInForce(), c.inForce);
  }
}

// ---- searches ------------------------------------------------------------------

// the printed lines of one UCI search of fen, after the option lines, with
// the times and speeds (which vary from run to run) left out
std::vector<std::string> uciSearch(const std::vector<std::string>& options, const std::string& fen,
                                   const std::string& go) {
  resetEngineState();
  setRootShuffle(false);
  std::vector<std::string> lines = {"uci"};
  lines.insert(lines.end(), options.begin(), options.end());
  lines.push_back("position fen " + fen);
  lines.push_back(go);
  startCapture();
  for (const std::string& line : lines) handleLine(line);
  EXPECT_TRUE(waitUntilIdle());
  std::vector<std::string> printed = stopCapture();
  static const std::regex varying(R"( (time|nps|hashfull) \d+)");
  for (std::string& line : printed) line = std::regex_replace(line, varying, "");
  std::erase_if(printed,
                [](const std::string& l) { return startsWith(l, "option ") || startsWith(l, "id "); });
  return printed;
}

std::string playedMove(const std::vector<std::string>& printed) {
  for (const std::string& line : printed)
    if (startsWith(line, "bestmove ")) return line.substr(9, line.find(' ', 9) - 9);
  return "";
}

std::vector<std::string> limitedAt(int elo, int seed) {
  return {"setoption name UCI_LimitStrength value true",
          "setoption name UCI_Elo value " + std::to_string(elo),
          "setoption name Strength Seed value " + std::to_string(seed)};
}

// a limited search ends on its node budget, far inside this time
const char* const LIMITED_GO = "go movetime 30000";

// The positions of the tactics set whose best move is a capture, with it.
struct Tactic {
  std::string fen, best;
};
std::vector<Tactic> captureTactics() {
  std::vector<Tactic> found;
  std::ifstream in(std::string(TARVIK_SOURCE_DIR) + "/bench/tactics.epd");
  for (std::string line; std::getline(in, line);) {
    const size_t bm = line.find(" bm ");
    if (line.empty() || line[0] == '#' || bm == std::string::npos) continue;
    Tactic t{line.substr(0, bm), line.substr(bm + 4)};
    Position pos;
    if (!pos.setPosition(t.fen)) continue;
    Move list[MAX_MOVES];
    const int n = pos.legalMoves(list);
    for (int i = 0; i < n; ++i)
      if (pos.moveText(list[i], pos.wtm) == t.best && isCapture(list[i])) found.push_back(t);
  }
  return found;
}

TEST_F(FrontEnd, WithoutLimitStrengthEloAndSeedChangeNothing) {
  const std::string fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  const std::vector<std::string> plain = uciSearch({}, fen, "go depth 7");
  ASSERT_FALSE(playedMove(plain).empty());
  EXPECT_GE(countPrefix(plain, "info depth 7 "), 1);
  const std::vector<std::vector<std::string>> ignored = {
      {"setoption name UCI_Elo value 1000", "setoption name Strength Seed value 3"},
      {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 1000",
       "setoption name UCI_LimitStrength value false"},
      {"setoption name Skill Level value 20"},
  };
  for (const auto& options : ignored) {
    SCOPED_TRACE(options.front());
    EXPECT_EQ(uciSearch(options, fen, "go depth 7"), plain);
  }
}

// A set of middlegame and tactical positions, and the moves a level plays on them.
std::vector<std::string> testSet() {
  std::vector<std::string> fens = {
      "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
      "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
      "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
      "r2q1rk1/pp1nbppp/2p1pn2/3p4/2PP4/2NBPN2/PP3PPP/R2Q1RK1 w - - 0 10",
      "2r2rk1/pp2qppp/2n1pn2/3p4/3P4/2PBPN2/P1Q2PPP/R4RK1 b - - 0 14",
      "r4rk1/1pp1qppp/p1np1n2/4p3/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 0 10",
      "8/5pk1/6p1/3R4/7P/6P1/r4PK1/8 w - - 0 40",
      "r1b2rk1/2q1bppp/p2ppn2/1p6/3NP3/1BN1B3/PPP1QPPP/R4RK1 w - - 0 12",
  };
  for (const Tactic& t : captureTactics()) {
    if (fens.size() >= 20) break;
    fens.push_back(t.fen);
  }
  return fens;
}

std::vector<std::string> movesAt(int elo, int seed) {
  std::vector<std::string> moves;
  for (const std::string& fen : testSet())
    moves.push_back(playedMove(uciSearch(limitedAt(elo, seed), fen, LIMITED_GO)));
  return moves;
}

TEST_F(FrontEnd, ASeedRepeatsTheLimitedMoves) {
  const std::vector<std::string> low = movesAt(MIN_LIMITED_ELO, 7);
  for (const std::string& move : low) EXPECT_FALSE(move.empty());
  EXPECT_EQ(movesAt(MIN_LIMITED_ELO, 7), low);
  const std::vector<std::string> middle = movesAt(1500, 7);
  EXPECT_EQ(movesAt(1500, 7), middle);
  EXPECT_NE(middle, low);
  EXPECT_NE(movesAt(MIN_LIMITED_ELO, 8), low);
}

// the side to move after move has a mate in one
bool allowsMateInOne(Position pos, Move move) {
  pos.makeMove(move);
  Move replies[MAX_MOVES];
  const int n = pos.legalMoves(replies);
  for (int i = 0; i < n; ++i) {
    pos.makeMove(replies[i]);
    const bool mate = pos.sideToMoveInCheck() && pos.countLegalMoves() == 0;
    pos.unmakeMove(replies[i]);
    if (mate) return true;
  }
  return false;
}

Move moveNamed(const Position& pos, const std::string& text) {
  Position copy = pos;
  Move list[MAX_MOVES];
  const int n = copy.legalMoves(list);
  for (int i = 0; i < n; ++i)
    if (copy.moveText(list[i], copy.wtm) == text) return list[i];
  return NO_MOVE;
}

// At the lowest level the engine still takes most of the material a capture
// wins at once, and never steps into a mate in one that a quiet move avoids,
// whatever the dice say.
TEST_F(FrontEnd, TheLowestLevelTakesMaterialAndAvoidsMateInOne) {
  const std::vector<Tactic> tactics = captureTactics();
  ASSERT_GE(tactics.size(), 30u);
  int found = 0, tried = 0;
  for (int seed = 1; seed <= 3; ++seed) {
    for (const Tactic& t : tactics) {
      ++tried;
      found += playedMove(uciSearch(limitedAt(MIN_LIMITED_ELO, seed), t.fen, LIMITED_GO)) == t.best;
    }
  }
  std::cout << "the lowest level took the material on " << found << " of " << tried << "\n";
  EXPECT_GE(found * 100, tried * 70) << found << " of " << tried;

  // each has a tempting move into a mate in one, and a quiet move out of it
  const char* const traps[] = {
      // Rxd5 wins a knight, and Re1 mates
      "4r1k1/5ppp/8/3n4/8/8/5PPP/3R2K1 w - - 0 1",
      // Nf6 attacks the queen, and Qxf7 mates
      "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 3 3",
      // Qxb7 wins a pawn, and Qe1 mates on the open back rank
      "6k1/1p3ppp/8/8/4q3/8/1Q3PPP/6K1 w - - 0 1",
      // Bxa7 wins a pawn, and Qxg2 mates
      "6k1/pb3ppp/8/4B3/8/6Pq/5P1P/4R1K1 w - - 0 1",
  };
  for (const char* fen : traps) {
    SCOPED_TRACE(fen);
    Position pos;
    ASSERT_TRUE(pos.setPosition(fen));
    Move list[MAX_MOVES];
    const int n = pos.legalMoves(list);
    int mating = 0;
    for (int i = 0; i < n; ++i) mating += allowsMateInOne(pos, list[i]);
    ASSERT_GT(mating, 0);
    ASSERT_LT(mating, n);
    for (int seed = 1; seed <= 12; ++seed) {
      const std::string played = playedMove(uciSearch(limitedAt(MIN_LIMITED_ELO, seed), fen, LIMITED_GO));
      const Move move = moveNamed(pos, played);
      ASSERT_FALSE(isNoMove(move)) << played;
      EXPECT_FALSE(allowsMateInOne(pos, move)) << "seed " << seed << ": " << played;
    }
  }
}

// The highest limited level plays what full strength plays with as many
// nodes, on nine positions in ten. Its searches are full-sized, so it runs
// with the long tests.
class DeepStrength : public FrontEnd {};

TEST_F(DeepStrength, TheHighestLevelPlaysAsFullStrength) {
  const std::vector<Tactic> tactics = captureTactics();
  const std::string nodes = std::to_string(strengthPlanFor(MAX_LIMITED_ELO).nodeBudget);
  int same = 0, tried = 0;
  for (const Tactic& t : tactics) {
    if (tried == 16) break;
    ++tried;
    const std::string full = playedMove(uciSearch({}, t.fen, "go nodes " + nodes));
    same += playedMove(uciSearch(limitedAt(MAX_LIMITED_ELO, 1), t.fen, LIMITED_GO)) == full;
  }
  std::cout << "the highest level played full strength's move on " << same << " of " << tried << "\n";
  EXPECT_GE(same * 10, tried * 9) << same << " of " << tried;
}

}  // namespace
