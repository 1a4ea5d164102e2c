// The search's words to the outside: thinking lines in the XBoard column
// format or as UCI info lines, the UCI current-move line, the result lines
// and the console's time header and statistics block. Each line is built
// whole from a report and written with one call; nothing here plays a move.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/position.h"
#include "types.h"

// what the score of a thinking line is: the line's value, or only a bound on
// it (a null window that failed high gives a lower bound)
enum class ScoreBound { Exact, Lower, Upper };

// what a thinking line shows: the line of moves starts at the current position
struct ThinkingReport {
  int depth;
  int score;
  uint64_t nodes;
  double elapsedMicros;
  const Move* pv;
  int pvLength;
  int multiPv = 0;   // the line's number among several best lines; 0: the only line
  int selDepth = 0;  // the deepest ply the search reached, quiescence included
  ScoreBound bound = ScoreBound::Exact;
};

// the root move being searched, already made on the board
struct CurrentMoveReport {
  int from;
  Move move;
  uint32_t number;  // 1 for the first root move
  uint64_t nodes;
  double elapsedMicros;
};

// where an XBoard analysis stands, for its status line (the reply to ".")
struct StatusReport {
  double elapsedMicros;
  uint64_t nodes;
  uint32_t depth;
  uint32_t movesLeft;  // the root moves of this iteration after the one searched now
  uint32_t movesTotal;
};

// "stat01: <centiseconds> <nodes> <depth> <moves left> <moves total>"
std::string statusLineText(const StatusReport& report);
// the front end asks for the status line of the running analysis, which the
// deciding worker prints at its next poll (statusLineAsked takes the request)
void askForStatusLine();
bool statusLineAsked();

// the counters of one search for the console's statistics block
struct SearchStatistics {
  uint64_t nodes, qNodes, cutCount, qCutCount;
  uint64_t cutAtMove[5], qCutAtMove[5];
  uint64_t hashProbes, hashValueCuts, hashMoveTries, hashMoveCuts;
  uint64_t nullMoveProbes, nullMoveCutoffs, futilityProbes, futilityHits;
  uint64_t killer1Probes, killer1Hits, killer2Probes, killer2Hits;
  double timeSpent;
};

// In UCI a line that ends before the depth it was searched to, or before the
// mate its score claims, goes on with the moves the table holds (see
// search/tableline.h); the XBoard and console columns show the line as searched.
std::string pvLineText(const Position& pos, const ThinkingReport& report);
void printPvLine(const Position& pos, const ThinkingReport& report);
// the one thinking line of a move from the opening book
std::string bookLineText(const Position& pos, Move move);
void printBookLine(const Position& pos, Move move);
std::string currentMoveText(const CurrentMoveReport& report);
void printCurrentMove(const CurrentMoveReport& report);
void printSearchHeader();
// switches the console to one decimal, as the block does when printed; a
// zero denominator becomes 1 in stats before it is shown
std::vector<std::string> statisticsLines(SearchStatistics& stats);

// with no legal move there is nothing to play: the line that says why
std::string noMoveLine(const Position& pos, bool uci);
// "bestmove e2e4", with " ponder e7e5" when ponder is a move
std::string bestMoveLine(const Position& pos, Move best, Move ponder);
