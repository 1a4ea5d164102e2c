// Self-play across the protocols: the engine over UCI against the same
// engine over XBoard, from the balanced openings of tools/openings.txt
// set up as FEN (UCI gets "position fen ... moves ...", XBoard setboard and
// the moves), each opening with both colours, both engines kept across the
// games (ucinewgame, new). The driver keeps the clocks and the rules: mate,
// stalemate, the fifty-move rule, threefold repetition, too little material,
// a resignation (XBoard's side alone can resign), a loss on time, and a
// draw after 400 plies. One line a game.
//
//   tarvik_protocol_match ENGINE OPENINGS FIRST COUNT BASE_MS INC_MS [startpos]
//
// With startpos the openings are played from the initial position instead:
// UCI gets "position startpos moves ...", XBoard new and the opening's moves
// typed in force mode.
// plays COUNT games from game number FIRST on (game g: opening g / 2, UCI
// White when g is even), so that several runs side by side share the games
// between them. An engine that gives no reply ends the run; a loss on time
// or an illegal move is marked FAULT, counted, and the run goes on.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/gameboard.h"
#include "board/position.h"
#include "engine_process.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr double REPLY_SECONDS = 120.0;
constexpr int MAX_PLIES = 400;
constexpr int FIFTY_MOVES = 100;

std::vector<std::string> readOpenings(const std::string& path) {
  std::vector<std::string> openings;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const std::size_t hash = line.find('#');
    const std::string moves = line.substr(0, hash);
    if (moves.find_first_not_of(" \t") == std::string::npos) continue;
    openings.push_back(moves);
  }
  return openings;
}

Move findMove(Position& pos, const std::string& text) {
  Move legal[MAX_MOVES];
  const int count = pos.legalMoves(legal);
  for (int i = 0; i < count; i++)
    if (pos.moveText(legal[i], pos.wtm) == text) return legal[i];
  return NO_MOVE;
}

bool tooLittleMaterial(const Position& pos) {
  const int pieces = pos.pieceCount[WHITE] + pos.pieceCount[BLACK];
  const int weight = pos.materialWeight[WHITE] + pos.materialWeight[BLACK];
  constexpr int MINOR = 4;
  return pieces == 2 || (pieces == 3 && weight == MINOR &&
                         (pos.materialWeight[WHITE] == MINOR || pos.materialWeight[BLACK] == MINOR));
}

struct Outcome {
  double uciPoints = 0.5;
  std::string how;
  bool fault = false;
};

class Match {
 public:
  Match(const std::string& engine, int baseMs, int incMs)
      : uci_(engine), xboard_(engine), base_(baseMs), inc_(incMs) {
    uci_.send("uci");
    uci_.waitForPrefix("uciok", REPLY_SECONDS);
    xboard_.send("xboard");
    xboard_.send("protover 2");
    xboard_.waitFor([](const std::string& l) { return l.find("done=1") != std::string::npos; },
                    REPLY_SECONDS);
  }

  ~Match() {
    uci_.send("quit");
    xboard_.send("quit");
  }

  Outcome play(const std::string& opening, bool uciWhite, bool fromStart, int& plies) {
    Position pos;
    std::istringstream in(opening);
    std::vector<std::string> moves;
    for (std::string text; in >> text;) {
      pos.makeGameMove(findMove(pos, text));
      if (fromStart) moves.push_back(text);
    }
    const std::string fen = pos.fenString();
    std::vector<uint64_t> keys{pos.hashKey};

    uci_.send("ucinewgame");
    uci_.send("isready");
    uci_.waitForPrefix("readyok", REPLY_SECONDS);
    xboard_.send("new");
    xboard_.send("force");
    if (fromStart)
      for (const std::string& m : moves) xboard_.send(m);
    else
      xboard_.send("setboard " + fen);
    const int seconds = base_ / 1000;
    xboard_.send("level 0 " + std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") +
                 std::to_string(seconds % 60) + " " + std::to_string(inc_ / 1000.0));
    xboard_.send("post");
    double clock[2] = {double(base_), double(base_)};  // ms, by colour
    bool xboardStarted = false;
    const std::size_t typed = moves.size();
    const int uciColour = uciWhite ? WHITE : BLACK;

    for (plies = 0;; ++plies) {
      Move legal[MAX_MOVES];
      const int count = pos.legalMoves(legal);
      const int mover = pos.wtm;
      const double moverPoints = mover == uciColour ? 1.0 : 0.0;  // UCI's points if the mover wins
      if (count == 0) {
        if (pos.sideToMoveInCheck()) return {1.0 - moverPoints, "mate"};
        return {0.5, "stalemate"};
      }
      if (pos.reversibleCount >= FIFTY_MOVES) return {0.5, "fifty moves"};
      if (tooLittleMaterial(pos)) return {0.5, "material"};
      int seen = 0;
      for (std::size_t i = keys.size(); i-- > 0 && keys.size() - 1 - i <= pos.reversibleCount;)
        if (keys[i] == pos.hashKey) ++seen;
      if (seen >= 3) return {0.5, "repetition"};
      if (plies >= MAX_PLIES) return {0.5, "adjudicated"};

      const auto start = Clock::now();
      std::string reply;
      bool resigned = false;
      if (mover == uciColour) {
        std::string line = fromStart ? "position startpos" : "position fen " + fen;
        if (!moves.empty()) line += " moves";
        for (const std::string& m : moves) line += " " + m;
        uci_.send(line);
        uci_.send("go wtime " + std::to_string(int64_t(clock[WHITE])) + " btime " +
                  std::to_string(int64_t(clock[BLACK])) + " winc " + std::to_string(inc_) + " binc " +
                  std::to_string(inc_));
        const auto best = uci_.waitForPrefix("bestmove ", REPLY_SECONDS);
        if (!best) return {0.0, "no reply", true};
        reply = best->substr(9, best->find(' ', 9) - 9);
      } else {
        // in force mode until its first turn, then playing its side: the
        // UCI side's moves reach it as typed moves, which it answers
        if (!xboardStarted && moves.size() > typed) xboard_.send(moves.back());
        xboard_.send("time " + std::to_string(int64_t(clock[mover] / 10)));
        xboard_.send("otim " + std::to_string(int64_t(clock[mover ^ 1] / 10)));
        xboard_.send(xboardStarted ? moves.back() : "go");
        xboardStarted = true;
        std::vector<std::string> before;
        const auto move = xboard_.waitForPrefix("move ", REPLY_SECONDS, &before);
        if (!move) return {1.0, "no reply", true};
        for (const std::string& l : before) resigned = resigned || l == "resign";
        reply = move->substr(5);
      }
      const double spent = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      clock[mover] -= spent;
      if (clock[mover] < 0) return {1.0 - moverPoints, "time", true};
      clock[mover] += inc_;
      if (resigned) return {1.0 - moverPoints, "resign"};
      const Move move = findMove(pos, reply);
      if (isNoMove(move)) return {1.0 - moverPoints, "illegal move " + reply, true};
      moves.push_back(reply);
      pos.makeGameMove(move);
      keys.push_back(pos.hashKey);
    }
  }

 private:
  EngineProcess uci_;
  EngineProcess xboard_;
  int base_, inc_;
};
}  // namespace

int main(int argc, char** argv) {
  const bool fromStart = argc == 8 && std::string(argv[7]) == "startpos";
  if (argc != 7 && !fromStart) {
    std::fprintf(stderr, "usage: %s ENGINE OPENINGS FIRST COUNT BASE_MS INC_MS [startpos]\n", argv[0]);
    return 2;
  }
  const std::vector<std::string> openings = readOpenings(argv[2]);
  const int first = std::stoi(argv[3]), count = std::stoi(argv[4]);
  Match match(argv[1], std::stoi(argv[5]), std::stoi(argv[6]));
  double points = 0;
  int faults = 0;
  for (int g = first; g < first + count; ++g) {
    const std::string& opening = openings[std::size_t(g / 2) % openings.size()];
    const bool uciWhite = g % 2 == 0;
    int plies = 0;
    const Outcome o = match.play(opening, uciWhite, fromStart, plies);
    points += o.uciPoints;
    faults += o.fault ? 1 : 0;
    std::printf("game %d opening %d uci %s result %.1f %s plies %d%s\n", g,
                int(std::size_t(g / 2) % openings.size()), uciWhite ? "white" : "black", o.uciPoints,
                o.how.c_str(), plies, o.fault ? " FAULT" : "");
    std::fflush(stdout);
    // an engine that gives no reply ends the run; a loss on time or an
    // illegal move is counted, and the next game starts afresh
    if (o.how == "no reply") return 1;
  }
  return faults == 0 ? 0 : 1;
}
