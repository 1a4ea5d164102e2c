/*
 * Answers console commands that look into the engine or retune it. The perft and eval commands do
 * nothing while the engine is busy and work on a copy of the game board, so the game stays as it
 * was; setvalue instead stops the search and resets the engine.
 */
#include "frontend/diagnostics.h"

#include "board/perft.h"
#include "board/position.h"
#include "board/psqt.h"
#include "eval/evaluate.h"
#include "eval/tuning.h"
#include "flags.h"
#include "frontend/game.h"
#include "frontend/searchthread.h"
#include "frontend/words.h"
#include "textout.h"
#include "timectl/timer.h"

void perftCommand(const std::string& rest) {
  if (engineBusy) return;
  const int depth = readInt32(rest);  // lenient, and clamped rather than wrapped
  Position pos = gameBoard();
  const int deepest = DEEPEST_PERFT - pos.ply;
  // Plies already on the board count against the limit: at ply 10 the deepest depth allowed is
  // DEEPEST_PERFT - 10.
  if (depth > deepest) {
    writeLine("error: perft depth " + std::to_string(depth) + " is above " + std::to_string(deepest));
    return;
  }
  Timer timer;
  timer.start();
  const double t0 = timer.elapsedMicros();
  const uint64_t leaves = pos.perft(depth);
  const double t1 = timer.elapsedMicros();
  writeLine("");
  writeLine("nodes = " + std::to_string(leaves));
  writeLine("dt = " + formatReal((t1 - t0) / 1000000));
  // Leaves per microsecond equal millions per second; the added 1 keeps the divisor above zero.
  writeLine("Mnps = " + formatReal(double(leaves) / ((t1 - t0) + 1)));
  writeLine("");
}

void evalCommand(const std::string&) {
  if (engineBusy) return;
  Position pos = gameBoard();
  PawnCache pawns;
  writeLine("Fast eval: " + std::to_string(pos.scoreOpening) + " / " + std::to_string(pos.scoreEndgame));
  const int r = int16_t(evaluate(pos, pawns));
  // evaluate scores for the side that moved last, which is Black when White is to move, so 30 then
  // prints as -30.
  writeLine("Eval: " + std::to_string(pos.wtm == WHITE ? -r : r));
  writeLine("(positive is white advantage)");
}

// setvalue resets the game like new, so a running search's move is dropped
void setvalueCommand(const std::string& rest) {
  stopAndDiscard();
  std::string name, value;
  splitFirstWord(rest, name, value);
  if (!setTuningValue(name, value)) {
    writeLine("error: wrong parameter name");
    writeLine("resign");
  }
  resetEngine();
}
