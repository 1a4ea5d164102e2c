// The evaluation bench: evaluate at every node of small legal-move trees from
// a few varied positions; the rate is that of the evaluate calls alone.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "measure.h"
#include "textout.h"

namespace {

struct EvalBenchPosition {
  const char* fen;
  int depth;
};

// openings, a middle game with both kings under fire, pawn endings with
// passers, and a few minor-piece endings that reach the endgame rules
const EvalBenchPosition evalBenchPositions[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
    {"r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8", 3},
    {"2r3k1/1p3ppp/p3p3/3pP3/1P1P4/P4N2/5PPP/2R3K1 w - - 0 25", 4},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5},
    {"8/5pk1/6p1/1P6/P7/6P1/5PK1/8 w - - 0 1", 5},
    {"8/8/3k4/8/8/4K1n1/3P4/8 w - - 0 1", 5},
    {"8/8/4k3/8/8/2NBK3/8/8 w - - 0 1", 4},
};

uint64_t evalCount;
int64_t evalChecksum;

void walk(Position& pos, PawnCache& pawns, int depth, bool withEval) {
  if (withEval) {
    evalCount++;
    evalChecksum += int16_t(evaluate(pos, pawns));
  }
  if (depth == 0) return;
  pos.saveScores();
  const bool inCheck = pos.sideToMoveInCheck();
  Move list[MAX_MOVES];
  const int n = pos.generateMoves(list);
  for (int i = 0; i < n; i++) {
    pos.makeMove(list[i]);
    if (pos.isLegal(list[i], inCheck)) {
      pos.updateScoresForMove(list[i]);
      walk(pos, pawns, depth - 1, withEval);
    }
    pos.unmakeMove(list[i]);
  }
}

double walkSeconds(PawnCache& pawns, bool withEval) {
  const auto start = std::chrono::steady_clock::now();
  Position pos;
  for (const EvalBenchPosition& p : evalBenchPositions) {
    if (!pos.setPosition(p.fen)) {
      writeLine(std::string("eval bench: bad position ") + p.fen);
      continue;
    }
    walk(pos, pawns, p.depth, withEval);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

uint64_t benchEval() {
  announce("eval, every node of small move trees from " + std::to_string(std::size(evalBenchPositions)) +
           " positions");
  int64_t checksum = 0;
  // one cache for every pass, as a search worker keeps its own
  PawnCache pawns;
  // a pass walks the trees without and with the evaluation; the difference
  // is the time spent in evaluate
  const Figure figure = measureRuns([&] {
    evalCount = 0;
    evalChecksum = 0;
    const double bare = walkSeconds(pawns, false);
    const double full = walkSeconds(pawns, true);
    checksum = evalChecksum;
    return Pass{evalCount, full > bare ? full - bare : full};
  });
  char line[160];
  std::snprintf(line, sizeof line, "eval: %llu evaluations, checksum %lld, %.3f s in evaluate",
                static_cast<unsigned long long>(figure.countPerPass), static_cast<long long>(checksum),
                figure.secondsPerPass());
  writeLine(line);
  std::snprintf(line, sizeof line, "eval: %.2f M evaluations per second", figure.rate / 1e6);
  writeLine(line);
  return figure.countPerPass;
}
