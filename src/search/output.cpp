/*
 * Turns reports, positions and counters into the text that a front end or the console reads. The
 * text functions only build strings, and their print partners pass these to writeLine. Where a
 * line exists in two formats, uciMode or the caller's flag picks one. Building the statistics
 * block changes its input, as percent raises a zero denominator to 1, and a request for a status
 * line waits in a flag until it is polled.
 */
#include "search/output.h"

#include <algorithm>
#include <atomic>
#include <iomanip>
#include <sstream>

#include "board/attacks.h"
#include "board/notation.h"
#include "board/position.h"
#include "flags.h"
#include "hash/transtable.h"
#include "search/tableline.h"
#include "textout.h"
#include "timectl/timecontrol.h"

namespace {

// thinking-line columns, matching the console header
constexpr int DEPTH_WIDTH = 4, SCORE_WIDTH = 7, TIME_WIDTH = 8, NODES_WIDTH = 12;
constexpr int CUT_SLOTS = 5;  // cutoffs are told apart for the first five moves

// Mates are counted in moves, not plies: MATE_SCORE - 3 gives (3 + 1) / 2 = mate 2, and
// -MATE_SCORE + 4 gives (4 + 1) / 2 = mate -2. The minus is written as text, so a side already
// mated, at -MATE_SCORE, still shows mate -0.
std::string scoreForUci(int score) {
  if (score >= -MATE_BOUND + 1 && score <= MATE_BOUND - 1) return " score cp " + std::to_string(score);
  if (score <= 0) return " score mate -" + std::to_string((score + MATE_SCORE + 1) / 2);
  return " score mate " + std::to_string((MATE_SCORE + 1 - score) / 2);
}

const char* boundWord(ScoreBound bound) {
  switch (bound) {
    case ScoreBound::Lower:
      return " lowerbound";
    case ScoreBound::Upper:
      return " upperbound";
    default:
      return "";
  }
}

uint64_t tableCapacity() {
  const uint64_t entries = uint64_t(transTable.bucketCount) * transTable.bucketSize;
  return entries == 0 ? 1 : entries;  // a table of size 0 counts as one empty entry
}

uint64_t hashFullPerMille() { return transTable.usedBytes() * 1000 / (tableCapacity() * ENTRY_BYTES); }

// The added microsecond keeps a report with no elapsed time from dividing by zero; 500 nodes in
// 999 microseconds give 500000.
uint64_t nodesPerSecond(uint64_t nodes, double elapsedMicros) {
  return uint64_t(double(nodes * 1000000) / (elapsedMicros + 1.0));
}

// x * 100 / d in one decimal; a zero denominator is set to 1 for good
std::string percent(uint64_t x, uint64_t& d) {
  if (d == 0) d = 1;
  return formatReal(double(x) * 100.0 / double(d));
}

// Reads CUT_SLOTS counters, so that constant must not exceed the length of cutAtMove and
// qCutAtMove. A zero total becomes 1 on the first slot, and the row then shows zero counts as 0.0.
std::string percentRow(const uint64_t* counts, uint64_t& total) {
  std::string row;
  for (int i = 0; i < CUT_SLOTS; ++i) row += percent(counts[i], total) + " ";
  return row;
}

}  // namespace

std::string pvLineText(const Position& pos, const ThinkingReport& report) {
  const bool uci = uciMode;  // one format for the whole line
  const int64_t ms = int64_t(report.elapsedMicros / 1000.0);
  std::ostringstream out;
  if (uci) {
    // The line is copied because the table's moves are appended to it, while report.pv is
    // read-only. The clamp keeps the copy inside the array, and MAX_PLY bounds the extension in
    // the same way.
    Move line[MAX_PLY];
    const int searched = std::clamp(report.pvLength, 0, MAX_PLY);
    std::copy(report.pv, report.pv + searched, line);
    const int length =
        extendLineFromTable(pos, line, searched, lineTarget(report.score, report.depth), MAX_PLY);
    out << "info depth " << report.depth << " seldepth " << report.selDepth;
    if (report.multiPv > 0) out << " multipv " << report.multiPv;
    out << scoreForUci(report.score) << boundWord(report.bound) << " time " << ms << " nodes " << report.nodes
        << " nps " << nodesPerSecond(report.nodes, report.elapsedMicros) << " hashfull " << hashFullPerMille()
        << " pv " << pos.pvText(line, length, true);
    return out.str();
  }
  const std::string moves = pos.pvText(report.pv, report.pvLength, false);
  // This column shows centiseconds where UCI gets milliseconds: 1234567 microseconds are 1234 ms
  // and print as 123. The widths are minimums, so a longer number pushes the rest of the line
  // right.
  out << std::left << std::setw(DEPTH_WIDTH) << report.depth << std::setw(SCORE_WIDTH) << report.score
      << std::setw(TIME_WIDTH) << ms / 10 << std::setw(NODES_WIDTH) << report.nodes << " " << moves;
  return out.str();
}

void printPvLine(const Position& pos, const ThinkingReport& report) { writeLine(pvLineText(pos, report)); }

std::string bookLineText(const Position& pos, Move move) {
  if (uciMode) return "info string book " + pos.moveText(move, pos.wtm);
  return pvLineText(pos, {0, DRAW_SCORE, 0, 0.0, &move, 1}) + "(book)";
}

void printBookLine(const Position& pos, Move move) { writeLine(bookLineText(pos, move)); }

std::string currentMoveText(const CurrentMoveReport& report) {
  const std::string text = coordinateText(report.from, moveTo(report.move), movePromo(report.move));
  std::ostringstream out;
  out << "info nodes " << report.nodes << " nps " << nodesPerSecond(report.nodes, report.elapsedMicros)
      << " currmove " << text << " currmovenumber " << report.number << " hashfull " << hashFullPerMille();
  return out.str();
}

void printCurrentMove(const CurrentMoveReport& report) { writeLine(currentMoveText(report)); }

void printSearchHeader() {
  writeLine("( tRemain=" + formatReal(timeSettings.timeLeft / 1000000.0) +
            ", t2thnk=" + formatReal(timeSettings.timeToThink / 1000000.0) +
            ", tExact = " + (timeSettings.timeExact ? "true " : "false ") + " )");
  writeLine("Ply Value  Time    Nodes        Principal Variation");
}

namespace {
std::atomic<bool> statusWanted{false};
}  // namespace

std::string statusLineText(const StatusReport& report) {
  return "stat01: " + std::to_string(int64_t(report.elapsedMicros / 10000.0)) + " " +
         std::to_string(report.nodes) + " " + std::to_string(report.depth) + " " +
         std::to_string(report.movesLeft) + " " + std::to_string(report.movesTotal);
}

void askForStatusLine() { statusWanted = true; }

bool statusLineAsked() {
  // The cheap load comes first so that frequent polls do not write to the shared flag. The
  // exchange then clears it, so one request gives one line, and several requests made before a
  // poll also give just one.
  return statusWanted.load(std::memory_order_relaxed) && statusWanted.exchange(false);
}

std::vector<std::string> statisticsLines(SearchStatistics& s) {
  setRealFormat(RealFormat::Fixed1);
  const uint64_t capacity = tableCapacity();
  std::vector<std::string> lines;
  lines.push_back("( nodes = " + std::to_string(s.nodes) + ", cuts = [" +
                  percentRow(s.cutAtMove, s.cutCount) + "]% )");
  const std::string qRow = percentRow(s.qCutAtMove, s.qCutCount);
  lines.push_back("( q_nodes = " + std::to_string(s.qNodes) + ", q_cuts = [" + qRow +
                  "]%, q/n = " + percent(s.qNodes, s.nodes) + "% )");
  // Worked out before the line is put together, because percent may raise hashProbes from 0 to 1
  // and the same line prints that counter. Inside one expression the order of the two would not be
  // fixed. The other named percentages below are split off for the same reason.
  const std::string byValue = percent(s.hashValueCuts, s.hashProbes);
  lines.push_back("( hash probes = " + std::to_string(s.hashProbes) + ", cuts by val = " + byValue +
                  "%, cuts by best move = " + percent(s.hashMoveCuts, s.hashMoveTries) + "% )");
  // With a table of size 0 the percentage divides by one entry, but the total after the slash is
  // multiplied out again and shows 0.
  lines.push_back("( hash full = " + std::to_string(transTable.usedBytes() * 100 / (capacity * ENTRY_BYTES)) +
                  "% (" + std::to_string(transTable.usedBytes() / ENTRY_BYTES) + "/" +
                  std::to_string(uint64_t(transTable.bucketCount) * transTable.bucketSize) + " entries )");
  const std::string nullCuts = percent(s.nullMoveCutoffs, s.nullMoveProbes);
  lines.push_back("( null move probes = " + std::to_string(s.nullMoveProbes) + ", cutoffs = " + nullCuts +
                  "% )");
  const std::string futile = percent(s.futilityHits, s.futilityProbes);
  lines.push_back("( futility probes = " + std::to_string(s.futilityProbes) + ", hits = " + futile + "% )");
  const std::string k1 = percent(s.killer1Hits, s.killer1Probes);
  lines.push_back("( killer1 probes = " + std::to_string(s.killer1Probes) + ", hits = " + k1 + "% )");
  const std::string k2 = percent(s.killer2Hits, s.killer2Probes);
  lines.push_back("( killer2 probes = " + std::to_string(s.killer2Probes) + ", hits = " + k2 + "% )");
  lines.push_back("( tSpent=" + formatReal(s.timeSpent / 1000000.0) + " )");
  return lines;
}

// Holds only for a position without legal moves, which the caller must have established: check
// alone then tells mate from stalemate, and the side to move is the one mated.
std::string noMoveLine(const Position& pos, bool uci) {
  if (uci) return "bestmove 0000";
  if (!pos.sideToMoveInCheck()) return "1/2-1/2 {Stalemate}";
  return pos.wtm == WHITE ? "0-1 {Black mates}" : "1-0 {White mates}";
}

// Here pos is the position before best is played, so the ponder move, being the reply, is written
// for the other side.
std::string bestMoveLine(const Position& pos, Move best, Move ponder) {
  std::string line = "bestmove " + pos.moveText(best, pos.wtm);
  if (!isNoMove(ponder)) line += " ponder " + pos.moveText(ponder, pos.wtm ^ 1);
  return line;
}
