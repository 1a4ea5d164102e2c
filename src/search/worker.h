// A search worker: everything one search thread writes as it searches, in
// one record. It holds its own copy of the position, the principal
// variations, the killers and history counters, its statistics and node
// count, its root moves and where it stands in them, its pawn cache and its
// stop flag; the table, the control flags and the time settings are shared
// and say so in their headers. Worker 0 decides: it keeps the clock, prints
// and returns the result. The others are helpers that search the same root
// beside it. Workers live across searches, in the pool of search/threads.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "board/ordering.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "hash/transtable.h"
#include "search/capturepicker.h"
#include "search/hashsearch.h"
#include "search/output.h"
#include "search/records.h"
#include "search/rootsearch.h"
#include "search/settings.h"
#include "search/threads.h"

// the lines of several best lines at the root (MultiPV), kept by the deciding worker
struct RootLines;

class Worker {
 public:
  explicit Worker(int number);
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // 0 for the worker that decides
  const int id;
  bool decides() const { return id == 0; }

  Position pos;
  PvLine pv[MAX_PLY] = {};
  MoveHistory history;
  // the counters of this worker's search (its timeSpent unused); the killer
  // counters are never reset on the deciding worker
  SearchStatistics counts{};
  // the deepest ply this worker's search reached, quiescence included
  int selDepth = 0;
  Move rootMoves[MAX_MOVES] = {};
  uint32_t rootMoveCount = 0;
  uint32_t rootMoveIndex = 0;
  uint32_t iterationDepth = 0;
  uint32_t rootStableIterations = 0;
  PawnCache pawns;
  // what the deciding worker's search was launched with
  SearchSettings settings;
  // a limited strength's node budget, set once the first iteration has
  // given its lines (0: none)
  uint64_t strengthBudget = 0;

  // ---- the stop --------------------------------------------------------------
  // The stop flag the search obeys: the engine's stop for the deciding
  // worker, the helper's own flag for a helper, so that stopping the
  // helpers never races a stop from the front end.
  const std::atomic<bool>* stopFlag;
  std::atomic<bool> ownStop{false};
  bool searchStopped() const { return stopFlag->load(std::memory_order_relaxed); }
  // a helper's node count as of its last poll, and its counters once it parked
  std::atomic<uint64_t> publishedNodes{0};
  SearchStatistics parkedCounts{};

  // ---- counting (records.cpp) ---------------------------------------------------
  uint64_t nodeCount() const { return counts.nodes; }
  // one more of a counter: tally(&SearchStatistics::hashProbes)
  void tally(uint64_t SearchStatistics::*counter) { ++(counts.*counter); }
  // a quiescence cutoff on the move searched at this index
  void countQuiescenceCut(int searched) {
    ++counts.qCutCount;
    if (searched < int(std::size(counts.qCutAtMove))) ++counts.qCutAtMove[searched];
  }
  // called with move still made: pv[ply - 1] = move + pv[ply]
  void updatePv(Move move);
  void updateKillersAndHistory(Move move, int depth, int moveIndex);
  // the per-search part of prepareSearch: counters, pv, killers, history
  void resetSearchRecords();
  void clearKillerCounts();
  // the engine reset: no node counted on this worker
  void clearNodeCount() { counts.nodes = 0; }
  // the counters of the search that just ended, for the statistics block
  SearchStatistics searchStatistics() const;
  // the denominators the block showed as 1 where they were 0 stay 1 (the
  // killer counters live across searches)
  void settleStatistics(const SearchStatistics& shown);

  // ---- the search below the root (alphabeta.cpp, quiesce.cpp, draw.cpp) ---------
  int alphaBeta(int depth, int alpha, int beta, bool afterNullMove, int reduction);
  bool tryNullMove(int depth, int beta, bool inCheck);
  bool futilityPrune(int depth, int beta);
  int quiesce(int alpha, int beta);
  bool isDraw() const;
  bool isRepetition() const;

  // ---- the table (hashsearch.cpp) --------------------------------------------------
  // on Cutoff, value holds the node's value; on StoredMove, entry a copy of the
  // table entry (another thread may overwrite the slot at any time)
  ProbeResult probeHashInSearch(int depth, int alpha, int beta, int& value, HashEntry& entry);
  void storeHashInSearch(int depth, int entryAlpha, int bestScore, int beta, int movesSearched, bool cutoff,
                         Move move);
  int hashAge() const;

  // ---- move pickers (picker.cpp, capturepicker.cpp) ----------------------------------
  Move nextMove(Move* list, int index, int& count, bool& hashMoveFlag, const HashEntry* entry, int side,
                bool capturesOnly);
  // whether a stored move is a plausible move of the position; may reduce the
  // copy's flag byte to the capture bit
  bool isHashMoveValid(Move& move, int side) const;
  // the next capture or queen promotion of the side to move, NO_MOVE once all
  // were handed out; the list generates on the first call
  Move nextCapture(CaptureList& captures);

  // ---- the root (rootmoves.cpp, rootsearch.cpp, multipv.cpp) ---------------------------
  void buildRootMoves(bool inCheck);
  // drops the root moves a go searchmoves did not allow, keeping the order of the others
  void keepSearchMoves();
  void prepareSearch();
  SearchResult iterativeDeepening();
  int searchRoot(int depth, int alpha, int beta);
  void printFailHigh(Move move, int score);
  // Several best lines (the MultiPV option), on the deciding worker alone:
  // once its root list is built, the count it keeps (no more than the root
  // moves) and no line shown yet
  void beginRootLines();
  // whether this worker's iterations give several lines
  bool severalLines() const;
  // a helper's iterations over the root the deciding worker handed it
  void helperIterations();
  // a limited strength: the line to play among the candidate lines goes
  // into pv[0], and score becomes its score
  void chooseLimitedLine(int& score);

  // ---- several threads (threads.cpp) ---------------------------------------------------------
  // every few hundred nodes: a helper publishes its count, the deciding
  // worker checks the node and time limits
  void pollSearch();

 private:
  std::unique_ptr<RootLines> lines_;

  // alphabeta.cpp
  void countNode();
  void noteSelDepth() {
    if (pos.ply > selDepth) selDepth = pos.ply;
  }
  int lateMoveReduction(Move move, int depth, int legal, bool inCheck) const;
  int searchLaterMove(Move move, int depth, int alpha, int beta, int legal, bool inCheck);
  void countFirstMoveCut(Move move, bool hashMoveTaken);
  // quiesce.cpp, draw.cpp
  int capturedWeight(Move move) const;
  void countQuiescenceNode();
  bool isMaterialDraw() const;
  // picker.cpp
  bool isEnemy(int sq, int side) const;
  bool castlingIsPlausible(int from, int to, int flags, int side) const;
  bool pieceStepIsPlausible(int type, int from, int to) const;
  bool pawnMoveIsPlausible(int from, int to, int flags, int side) const;
  int generateForPicker(Move* list, bool capturesOnly, Move best);
  void breakTie(Move* list, int count);
  void generateAfterHashMove(Move* list, int& count);
  // capturepicker.cpp
  void generateCaptureList(CaptureList& c);
  void resolveCapture(CaptureList& c, int i);
  int selectCapture(CaptureList& c);
  int captureExchange(CaptureList& c, int i);
  int tiedSecondCapture(CaptureList& c, int first);
  Move takeCapture(CaptureList& c, int i);
  // rootmoves.cpp
  void shuffleFirstMoves();
  // rootsearch.cpp
  ThinkingReport thinking(int score, const Move* line, int length, ScoreBound bound = ScoreBound::Exact);
  void printBestLine(int score);
  int searchFullWindow(int depth, int alpha, int beta);
  int searchScout(Move move, int depth, int alpha, int beta);
  void bringToFront(uint32_t index);
  bool shouldStopAfterIteration(int score) const;
  // go mate N (settings.mateMoves): the score proves such a mate
  bool mateGoalReached(int score) const;
  // a go mate with no mate found and nothing but the stop to end it
  bool waitsForMate(int score) const;
  bool decideResignation(int score);
  bool adoptHelpersIteration(int& score);
  SearchResult resultOf(int score);
  bool deepen(int& score);
  // multipv.cpp: with several lines, each root move of an iteration is
  // searched against the lines kept so far; once all are, the iteration
  // prints the lines, leaves line 1 in pv[0] and puts the lines first in the
  // root list for the next iteration, and returns line 1's score, or
  // STOPPED_SCORE when the stop came before any line had a score
  void beginIterationLines();
  void searchLine(Move move, int depth);
  int settleIteration();
  int fullWindow(int depth, int alpha);
  int searchLineMove(int depth, int alpha);
  void addFreshLine(Move move, int score, int depth);
  void settleLines();
  void printLines();
  void putLinesFirst();
};
