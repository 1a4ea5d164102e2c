// The search's words to the outside: thinking lines in the XBoard column
// format or as UCI info lines, the UCI current-move line, the result line
// and the console's time header and statistics block. Each line is built
// whole and written with one call.
#include "timectl/output.h"

#include <cstdint>
#include <iomanip>
#include <sstream>

#include "board/attacks.h"
#include "board/notation.h"
#include "board/position.h"
#include "frontend/flags.h"
#include "frontend/searchthread.h"
#include "hash/transtable.h"
#include "search/records.h"
#include "search/rootmoves.h"
#include "textout.h"
#include "timectl/timecontrol.h"
#include "timectl/timer.h"

namespace {

// thinking-line columns, matching the console header
constexpr int DEPTH_WIDTH = 4, SCORE_WIDTH = 7, TIME_WIDTH = 8, NODES_WIDTH = 12;
constexpr int CUT_SLOTS = 5;  // cutoffs are told apart for the first five moves

double elapsedSearchMicros() { return searchTimer.elapsedMicros() - searchStartTime; }

// Scores strictly inside the mate bounds go out as centipawns, the rest as full moves to mate,
// halved from plies. MATE_SCORE - 3 gives (3 + 1) / 2 = 2; -MATE_SCORE + 4 gives (4 + 1) / 2 = 2
// behind the literal minus sign.
std::string scoreForUci(int score) {
  if (score >= -MATE_BOUND + 1 && score <= MATE_BOUND - 1) return " score cp " + std::to_string(score);
  if (score <= 0) return " score mate -" + std::to_string((score + MATE_SCORE + 1) / 2);
  return " score mate " + std::to_string((MATE_SCORE + 1 - score) / 2);
}

std::string squareText(int sq) { return std::string(1, char('a' + fileOf(sq))) + char('1' + rankOf(sq)); }

// Both callers divide by this, so it must not be 0.
uint64_t tableCapacity() {
  const uint64_t entries = uint64_t(transTable.bucketCount) * transTable.bucketSize;
  return entries == 0 ? 1 : entries;  // a table of size 0 counts as one empty entry
}

// x * 100 / d in one decimal; a zero denominator is set to 1 for good
std::string percent(uint64_t x, uint64_t& d) {
  if (d == 0) d = 1;
  return formatReal(double(x) * 100.0 / double(d));
}

// Each share is followed by a space, the last one too; 50 of 80 cutoffs give 62.5 with one
// decimal.
std::string percentRow(const uint64_t* counts, uint64_t& total) {
  std::string row;
  for (int i = 0; i < CUT_SLOTS; ++i) row += percent(counts[i], total) + " ";
  return row;
}

// With no legal move there is nothing to play: tell the interface why.
std::string noMoveLine(bool uci) {
  if (uci) return "bestmove 0000";
  if (!sideToMoveInCheck()) return "1/2-1/2 {Stalemate}";
  // In check without a legal move, the side to move is mated, so the other side wins.
  return wtm == WHITE ? "0-1 {Black mates}" : "1-0 {White mates}";
}

void finishWith(const std::vector<std::string>& lines) {
  searchFinished = true;
  for (const std::string& line : lines) writeLine(line);
}

}  // namespace

std::string pvLineText(int score, double elapsedMicros) {
  const int64_t ms = int64_t(elapsedMicros / 1000.0);
  std::ostringstream out;
  const bool uci = uciMode;  // once: the whole line is written in one format
  if (uci) {
    out << "info depth " << iterationDepth << scoreForUci(score) << " time " << ms << " nodes " << nodes
        << " pv " << pvText(0, true);
    return out.str();
  }
  out << std::left << std::setw(DEPTH_WIDTH) << iterationDepth << std::setw(SCORE_WIDTH) << score
      << std::setw(TIME_WIDTH) << ms / 10 << std::setw(NODES_WIDTH) << nodes << " " << pvText(0, false);
  return out.str();
}

void printPvLine(int score) { writeLine(pvLineText(score, elapsedSearchMicros())); }

std::string currentMoveText(double elapsedMicros) {
  static const char promoLetter[] = " qnrb";
  const Move move = rootMoves[rootMoveIndex];
  std::string text = squareText(plyStack[1 + PLY_STACK_BASE].from) + squareText(moveTo(move));
  if (movePromo(move) >= PROMO_QUEEN && movePromo(move) <= PROMO_BISHOP) text += promoLetter[movePromo(move)];
  const uint64_t nps = uint64_t(double(nodes * 1000000) / (elapsedMicros + 1.0));
  const uint64_t fill = transTable.usedBytes * 1000 / (tableCapacity() * ENTRY_BYTES);
  std::ostringstream out;
  out << "info nodes " << nodes << " nps " << nps << " currmove " << text << " currmovenumber "
      << rootMoveIndex + 1 << " hashfull " << fill;
  return out.str();
}

void printCurrentMove() { writeLine(currentMoveText(elapsedSearchMicros())); }

void printSearchHeader() {
  writeLine("( tRemain=" + formatReal(timeLeft / 1000000.0) + ", t2thnk=" +
            formatReal(timeToThink / 1000000.0) + ", tExact = " + (timeExact ? "true " : "false ") + " )");
  writeLine("Ply Value  Time    Nodes        Principal Variation");
}

std::vector<std::string> statisticsLines() {
  realFormat = RealFormat::Fixed1;
  const uint64_t capacity = tableCapacity();
  std::vector<std::string> lines;
  lines.push_back("( nodes = " + std::to_string(nodes) + ", cuts = [" + percentRow(cutAtMove, cutCount) +
                  "]% )");
  const std::string qRow = percentRow(qCutAtMove, qCutCount);
  lines.push_back("( q_nodes = " + std::to_string(qNodes) + ", q_cuts = [" + qRow +
                  "]%, q/n = " + percent(qNodes, nodes) + "% )");
  const std::string byValue = percent(hashValueCuts, hashProbes);
  lines.push_back("( hash probes = " + std::to_string(hashProbes) + ", cuts by val = " + byValue +
                  "%, cuts by best move = " + percent(hashMoveCuts, hashMoveTries) + "% )");
  lines.push_back("( hash full = " + std::to_string(transTable.usedBytes * 100 / (capacity * ENTRY_BYTES)) +
                  "% (" + std::to_string(transTable.usedBytes / ENTRY_BYTES) + "/" +
                  std::to_string(uint64_t(transTable.bucketCount) * transTable.bucketSize) + " entries )");
  const std::string nullCuts = percent(nullMoveCutoffs, nullMoveProbes);
  lines.push_back("( null move probes = " + std::to_string(nullMoveProbes) + ", cutoffs = " + nullCuts +
                  "% )");
  const std::string futile = percent(futilityHits, futilityProbes);
  lines.push_back("( futility probes = " + std::to_string(futilityProbes) + ", hits = " + futile + "% )");
  const std::string k1 = percent(killer1Hits, killer1Probes);
  lines.push_back("( killer1 probes = " + std::to_string(killer1Probes) + ", hits = " + k1 + "% )");
  const std::string k2 = percent(killer2Hits, killer2Probes);
  lines.push_back("( killer2 probes = " + std::to_string(killer2Probes) + ", hits = " + k2 + "% )");
  lines.push_back("( tSpent=" + formatReal(timeSpent / 1000000.0) + " )");
  return lines;
}

void printStatistics() {
  for (const std::string& line : statisticsLines()) writeLine(line);
}

// searchFinished goes up once the board and every other shared thing is
// final and right before the last line, so that the main thread, which joins
// a finished search before it reads on, never handles the interface's reply
// to our move while this thread still changes something.
void reportSearchResult() {
  if (discardResult) {
    searchFinished = true;
    return;
  }
  std::vector<std::string> lines;
  const bool uci = uciMode, console = !uci && !xboardMode;  // one mode for the whole report
  if (rootMoveCount == 0) {
    lines.push_back(noMoveLine(uci));
  } else {
    const Move best = pv[0].moves[0];
    const std::string text = moveText(best, wtm);
    if (uci) {
      std::string line = "bestmove " + text;
      // the reply is named only when it is legal after the best move
      if (!analyzeMode && legalPvLength(0) > 1) line += " ponder " + moveText(pv[0].moves[1], wtm ^ 1);
      finishWith({line});
      return;
    }
    if (!playMove(text)) {
      writeLine("tellusererror err01");
      writeLine("resign");
    }
    lines.push_back("move " + text);
  }
  if (console)
    for (const std::string& line : statisticsLines()) lines.push_back(line);
  finishWith(lines);
}
