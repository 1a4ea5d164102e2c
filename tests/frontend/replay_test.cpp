// The same game through both protocols: one engine over UCI gets
// "position ... moves ..." before every go, as a UCI front end sends it,
// and another over XBoard keeps its own board from new or setboard on,
// with the typed opening moves in force mode and every later move its own.
// With the root shuffle off and a fixed depth, every search of the game
// must print the same lines in both: depth, score, nodes and moves. A line
// that differs names the ply, and so the state one path keeps and the
// other does not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"
#include "types.h"

namespace {
constexpr double REPLY_SECONDS = 60.0;
constexpr int REPLAY_DEPTH = 7;

struct Game {
  const char* what;
  const char* fen;    // nullptr: the initial position (position startpos, new)
  const char* typed;  // moves played before the searches start, typed in force mode
  int searchedPlies;  // searches after them, unless the game ends first
};

// one printed search line in a form both protocols share (XBoard's line
// gives its moves in the short algebraic form, UCI's in coordinates: the
// node counts tell the trees apart)
struct SearchLine {
  int depth = 0;
  std::string score;
  std::string nodes;
  bool operator==(const SearchLine&) const = default;
};

// "info depth 6 seldepth 9 score cp 12 time 3 nodes 4567 nps 8 hashfull 0 pv e2e4 e7e5":
// the depth, the score and the nodes (XBoard does not mark a bound, so
// neither does the comparison); a MultiPV line is none of ours
bool readUciLine(const std::string& line, SearchLine& out) {
  std::istringstream in(line);
  std::string info, key;
  in >> info >> key;
  if (info != "info" || key != "depth") return false;
  in >> out.depth;
  bool scored = false;
  while (in >> key) {
    if (key == "pv") return scored && !out.nodes.empty();
    if (key == "multipv") return false;
    if (key == "lowerbound" || key == "upperbound") continue;
    if (key == "score") {
      std::string kind, value;
      in >> kind >> value;
      out.score = kind + " " + value;
      scored = true;
    } else if (key == "nodes") {
      in >> out.nodes;
    } else {
      std::string value;
      in >> value;  // seldepth, time, nps, hashfull
    }
  }
  return false;
}

// "6   12     0       4567         e2e4 e7e5"
bool readXboardLine(const std::string& line, SearchLine& out) {
  if (line.empty() || line[0] < '0' || line[0] > '9') return false;
  std::istringstream in(line);
  std::string time;
  int score = 0;
  in >> out.depth >> score >> time >> out.nodes;
  if (!in) return false;
  // in UCI's words, "cp 12" or "mate -3"
  if (std::abs(score) < MATE_BOUND)
    out.score = "cp " + std::to_string(score);
  else if (score < 0)
    out.score = "mate -" + std::to_string((score + MATE_SCORE + 1) / 2);
  else
    out.score = "mate " + std::to_string((MATE_SCORE + 1 - score) / 2);
  return true;
}

std::string shown(const std::vector<SearchLine>& lines) {
  std::string text;
  for (const SearchLine& l : lines) text += std::to_string(l.depth) + " " + l.score + " " + l.nodes + "\n";
  return text;
}

class Replay {
 public:
  explicit Replay(const Game& game) : game_(game) {
    uci_.send("uci");
    uci_.send("setoption name Root Shuffle value false");
    uci_.send("setoption name Hash value 8");
    uci_.send("ucinewgame");
    xboard_.send("xboard");
    xboard_.send("protover 2");
    xboard_.send("option Root Shuffle=0");
    xboard_.send("memory 8");
    xboard_.send("new");
    xboard_.send("force");
    if (game.fen != nullptr) xboard_.send(std::string("setboard ") + game.fen);
    xboard_.send("sd " + std::to_string(REPLAY_DEPTH));
    std::istringstream typed(game.typed);
    for (std::string move; typed >> move;) {
      xboard_.send(move);
      moves_ += " " + move;
    }
  }

  // one search of the next position by both; false once the game is over
  bool searchNext(int ply) {
    const std::string start =
        game_.fen == nullptr ? "position startpos" : std::string("position fen ") + game_.fen;
    uci_.send(start + (moves_.empty() ? "" : " moves" + moves_));
    uci_.send("go depth " + std::to_string(REPLAY_DEPTH));
    std::vector<std::string> uciLines;
    const auto best = uci_.waitForPrefix("bestmove", REPLY_SECONDS, &uciLines);
    EXPECT_TRUE(best.has_value()) << "ply " << ply;
    if (!best || *best == "bestmove 0000") return false;

    // go after the engine's own move: it now plays the other side
    xboard_.send("go");
    std::vector<std::string> xboardLines;
    const auto move = xboard_.waitForPrefix("move ", REPLY_SECONDS, &xboardLines);
    EXPECT_TRUE(move.has_value()) << "ply " << ply;
    if (!move) return false;
    xboard_.send("force");

    std::vector<SearchLine> fromUci, fromXboard;
    for (const std::string& line : uciLines)
      if (SearchLine l; readUciLine(line, l)) fromUci.push_back(l);
    for (const std::string& line : xboardLines)
      if (SearchLine l; readXboardLine(line, l)) fromXboard.push_back(l);
    const std::string played = best->substr(9, best->find(' ', 9) - 9);
    EXPECT_EQ(shown(fromUci), shown(fromXboard)) << game_.what << ", ply " << ply << " after" << moves_;
    EXPECT_EQ(played, move->substr(5)) << game_.what << ", ply " << ply;
    EXPECT_FALSE(fromUci.empty());
    moves_ += " " + played;
    return fromUci == fromXboard;
  }

  void finish() {
    uci_.send("quit");
    xboard_.send("quit");
    EXPECT_EQ(uci_.waitExit(REPLY_SECONDS), 0);
    EXPECT_EQ(xboard_.waitExit(REPLY_SECONDS), 0);
  }

 private:
  const Game& game_;
  EngineProcess uci_;
  EngineProcess xboard_;
  std::string moves_;
};
}  // namespace

// A game from the initial position (the table and the rest of the game's
// state kept across its moves by both), one from a middle game with
// castling rights and an en-passant square in its FEN, and an endgame with
// a high fifty-move count, where repetitions and the rule's end are near.
TEST(ProtocolReplay, BothProtocolsSearchTheSameTrees) {
  const Game games[] = {
      {"from the initial position", nullptr, "e2e4 c7c5 g1f3", 40},
      {"a middle game set up by FEN", "rnbqkb1r/pp3ppp/4pn2/2pP4/8/2N5/PP1PPPPP/R1BQKBNR w KQkq c6 0 5",
       "d5c6 b7c6", 40},
      {"an endgame late in the fifty moves", "8/5k2/3p4/1p1Pp2p/pP2Pp1P/P4P1K/8/8 b - - 80 60", "", 40},
  };
  for (const Game& game : games) {
    SCOPED_TRACE(game.what);
    Replay replay(game);
    for (int ply = 0; ply < game.searchedPlies; ++ply)
      if (!replay.searchNext(ply)) break;
    replay.finish();
  }
}
