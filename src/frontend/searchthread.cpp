#include "frontend/searchthread.h"

#include <cmath>
#include <mutex>
#include <system_error>
#include <vector>

#include "board/fen.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/snapshot.h"
#include "flags.h"
#include "frontend/game.h"
#include "frontend/options.h"
#include "frontend/shared.h"
#include "search/book.h"
#include "search/records.h"
#include "textout.h"
#include "timectl/output.h"
#include "timectl/timecontrol.h"

std::thread searchThread;
std::atomic<bool> searchFinished{false};
std::string launchFen;

namespace {
// chosen on the main thread at the launch, which owns the book; the thread
// plays it in place of a search
Move bookMove = NO_MOVE;
// The game board as the launch found it, for the search thread to take
// over: the front end's board is never a search thread's board.
PositionSnapshot launchPosition;
// the move the search thread printed, for the front end to play on the
// game board once it has joined the thread
std::string pendingGameMove;
// lines owed after the move of the running search (the pong of a ping that
// came while the engine thought on its own move), and searchFinished, which
// says whether that move is out yet, are read and written under this lock
std::mutex afterMoveMutex;
std::vector<std::string> afterMoveLines;

void searchLaunchedPosition() {
  restoreSnapshot(launchPosition);
  searchThreadBody();
}
}  // namespace

void applyPendingGameMove() {
  if (pendingGameMove.empty()) return;
  const std::string move = std::move(pendingGameMove);
  pendingGameMove.clear();
  playMove(move);
}

namespace {

void joinSearchThread() {
  searchThread.join();
  applyPendingGameMove();
}

void startSearchThread() {
  applyPendingHashClear();
  bookMove = bookMoveForLaunch();
  searchFinished = false;
  launchFen = fenString();
  takeSnapshot(launchPosition);
  armPonderClock();
  beginSearch();
  try {
    searchThread = std::thread(searchLaunchedPosition);
  } catch (const std::system_error& error) {
    cancelSearch();
    tellUserError(std::string("cannot start the search thread: ") + error.what());
  }
}

void finishWith(const std::vector<std::string>& lines) {
  std::lock_guard<std::mutex> lock(afterMoveMutex);
  searchFinished = true;
  for (const std::string& line : lines) writeLine(line);
  for (const std::string& line : afterMoveLines) writeLine(line);
  afterMoveLines.clear();
}
}  // namespace

void searchThreadBody() {
  // an analysis, a ponder search and a search that only a depth or a node
  // limit ends are no time of the game: the next timed search is charged
  // none of it
  const bool untimed = analyzeMode || pondering;
  const SearchResult result = isNoMove(bookMove) ? iterativeDeepening() : bookResult(bookMove);
  if (untimed || std::isinf(timeSettings.timeToThink)) clearTimeSpent();
  if (result.resign) writeLine("resign");
  if (!analyzeMode || uciMode) reportSearchResult(result);
  // a Clear Hash that came during the search; the report above still
  // counted the table as the search left it
  applyPendingHashClear();
  endAnalysisAfterSearch();
  finishWith({});  // an analysis prints no result, but what is owed after it
  markEngineIdle();
}

void writeWhenCaughtUp(const std::string& line) {
  std::lock_guard<std::mutex> lock(afterMoveMutex);
  if (engineBusy && !searchFinished && !analyzeMode && !pondering)
    afterMoveLines.push_back(line);
  else
    writeLine(line);
}

// searchFinished goes up once the board and every other shared thing is
// final and right before the last line, so that the main thread, which joins
// a finished search before it reads on, never handles the interface's reply
// to our move while this thread still changes something.
void reportSearchResult(const SearchResult& result) {
  const bool uci = uciMode, console = !uci && !xboardMode;  // one mode for the whole report
  // a UCI front end waits for a bestmove to every go, however the search ended
  if (discardResult && !uci) {
    finishWith({});
    return;
  }
  std::vector<std::string> lines;
  if (!result.hasMove) {
    lines.push_back(noMoveLine(uci));
  } else {
    if (uci) {
      // the reply is named only when it is legal after the best move
      const Move line[2] = {result.bestMove, result.ponderMove};
      const bool ponder = !analyzeMode && !isNoMove(result.ponderMove) && legalLineLength(line, 2) == 2;
      finishWith({bestMoveLine(result.bestMove, ponder ? result.ponderMove : NO_MOVE)});
      return;
    }
    const std::string text = moveText(result.bestMove, wtm);
    if (isLegalMoveText(text))
      pendingGameMove = text;
    else {
      writeLine("tellusererror err01");
      writeLine("resign");
    }
    lines.push_back("move " + text);
  }
  if (console && !result.fromBook) {
    SearchStatistics shown = result.statistics;
    for (const std::string& line : statisticsLines(shown)) lines.push_back(line);
    settleStatistics(shown);
  }
  finishWith(lines);
}

void launchSearch() {
  if (searchThread.joinable()) joinSearchThread();
  startSearchThread();
}

void startAnalysis() {
  beginAnalysisMode();
  if (searchThread.joinable()) joinSearchThread();
  startSearchThread();
}

// a search already running is stopped first, and its move dropped as force
// would drop it: the analysis is of the position the front end shows
void analyzeCommand(const std::string&) {
  stopAndDiscard();
  startAnalysis();
}

void stopAndJoin() {
  requestStop();
  if (searchThread.joinable()) joinSearchThread();
}

void stopAndDiscard() {
  if (!engineBusy) return;
  discardSearchResult();
  stopAndJoin();
}

void stopBeforeChange() {
  if (engineBusy || searchThread.joinable()) stopAndJoin();
}

void joinSearch() {
  if (searchThread.joinable()) joinSearchThread();
}

void joinFinishedSearch() {
  if (!searchThread.joinable()) return;
  if (searchFinished || !engineBusy) joinSearchThread();
}

bool analysisFollowsBoard() { return analyzeMode && !uciMode && !forceMode; }

bool changeBoardInAnalysis(const std::function<bool()>& change) {
  const bool wasRunning = engineBusy;
  if (wasRunning) {
    // not stopAndDiscard: the search may end by itself after wasRunning was read
    discardSearchResult();
    stopAndJoin();
    clearTimeSpent();
  }
  const bool changed = change();
  if (changed || wasRunning) startAnalysis();
  return changed;
}
