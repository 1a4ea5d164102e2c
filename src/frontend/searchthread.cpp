#include "frontend/searchthread.h"

#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "board/fen.h"
#include "board/gameboard.h"
#include "board/notation.h"
#include "board/position.h"
#include "book/book.h"
#include "flags.h"
#include "frontend/game.h"
#include "frontend/options.h"
#include "frontend/shared.h"
#include "search/output.h"
#include "search/records.h"
#include "search/settings.h"
#include "search/threads.h"
#include "search/worker.h"
#include "textout.h"
#include "timectl/timecontrol.h"

namespace {
std::atomic<bool> finished{false};
std::string fenAtLaunch;
// chosen on the main thread at the launch, which owns the book; the thread
// plays it in place of a search
Move bookMove = NO_MOVE;
// the move the search thread printed, for the front end to play on the
// game board once it has joined the thread (or, while the thread ponders
// on, when the opponent's reply comes)
std::atomic<Move> pendingGameMove{NO_MOVE};
// XBoard's hard and easy: ponder after the engine's own move
std::atomic<bool> ponderAllowed{false};
// the opponent's reply the running ponder search expects, and whether it came
std::atomic<Move> ponderGuess{NO_MOVE};
std::atomic<bool> ponderHitCame{false};
// a time command that came while the engine pondered: the clock of the
// search that follows a reply the ponder search did not expect
double clockDuringPonder = -1.0;
// lines owed after the move of the running search (the pong of a ping that
// came while the engine thought on its own move), and searchFinished, which
// says whether that move is out yet, are read and written under this lock
std::mutex afterMoveMutex;
std::vector<std::string> afterMoveLines;
}  // namespace

const std::atomic<bool>& searchFinished = finished;
const std::string& launchFen = fenAtLaunch;

namespace {
// the move the launch chose from the book, played in place of a search
SearchResult bookResult(const Position& pos, Move move) {
  computeTimeToThink(pos.gamePly);
  startSearchClock();
  printBookLine(pos, move);
  noteTimeSpent();
  stopSearchClock();
  SearchResult result;
  result.hasMove = true;
  result.bestMove = move;
  result.fromBook = true;
  return result;
}
}  // namespace

void applyPendingGameMove() {
  const Move move = pendingGameMove.exchange(NO_MOVE);
  if (!isNoMove(move)) playGameMove(move);
}

namespace {

void joinSearchThread() {
  waitForDecidingJob();
  applyPendingGameMove();
}

void startSearchThread() {
  applyPendingHashClear();
  bookMove = bookMoveForLaunch();
  finished = false;
  fenAtLaunch = gameBoard().fenString();
  // the front end's board is never a search's board: the worker takes a
  // copy, and the options as they stand now
  decidingWorker().pos = gameBoard();
  decidingWorker().settings = nextSearchSettings();
  armPonderClock();
  beginSearch();
  if (!startDecidingJob(searchThreadBody)) {
    cancelSearch();
    tellUserError("cannot start the search thread: the system refused it");
  }
}

// the lines of the result and what is owed after them; with ponderNext the
// thread goes on to ponder instead of finishing, if the front end has not
// asked for a stop meanwhile (true then). Pondering is raised before the
// move is out, so a ping after the move is answered at once.
bool finishWith(const std::vector<std::string>& lines, bool ponderNext = false) {
  std::lock_guard<std::mutex> lock(afterMoveMutex);
  const bool ponders = ponderNext && beginPonderAfterMove();
  if (!ponders) finished = true;
  for (const std::string& line : lines) writeLine(line);
  for (const std::string& line : afterMoveLines) writeLine(line);
  afterMoveLines.clear();
  return ponders;
}

// the reply to ponder on after the engine's move: the second move of the
// line, when the engine plays on under XBoard with hard set and the line
// is legal; NO_MOVE for none
Move replyToPonderOn(const Worker& worker, const SearchResult& result) {
  if (!ponderAllowed || !xboardMode || uciMode || analyzeMode || discardResult) return NO_MOVE;
  if (!result.hasMove || result.resign || isNoMove(result.ponderMove)) return NO_MOVE;
  const Move line[2] = {result.bestMove, result.ponderMove};
  return worker.pos.legalLineLength(line, 2) == 2 ? result.ponderMove : NO_MOVE;
}
}  // namespace

void searchThreadBody() {
  // an analysis, a ponder search and a search that only a depth or a node
  // limit ends are no time of the game: the next timed search is charged
  // none of it
  bool untimed = analyzeMode || pondering;
  Worker& worker = decidingWorker();
  SearchResult result = isNoMove(bookMove) ? worker.iterativeDeepening() : bookResult(worker.pos, bookMove);
  // After its move under XBoard with hard set, the thread ponders on the
  // position after the expected reply. Played, the search goes on as the
  // engine's next one, with the time it has spent counted; any other end
  // (another move, easy, force, new, quit...) drops it without a word.
  bool ponderSearch = false;
  while (true) {
    if (untimed || std::isinf(timeSettings.timeToThink)) clearTimeSpent();
    if (ponderSearch && !ponderHitCame) {
      endPondering();
      break;
    }
    if (result.resign) writeLine("resign");
    if (analyzeMode && !uciMode) break;
    const Move reply = replyToPonderOn(worker, result);
    ponderGuess = reply;
    ponderHitCame = false;
    armPonderClock();
    if (!reportSearchResult(result, !isNoMove(reply))) break;
    worker.pos.makeGameMove(result.bestMove);
    worker.pos.makeGameMove(reply);
    untimed = true;
    ponderSearch = true;
    result = worker.iterativeDeepening();
  }
  // a Clear Hash that came during the search; the report above still
  // counted the table as the search left it
  applyPendingHashClear();
  endAnalysisAfterSearch();
  finishWith({});  // an analysis prints no result, but what is owed after it
  markEngineIdle();
}

void writeWhenCaughtUp(const std::string& line) {
  std::lock_guard<std::mutex> lock(afterMoveMutex);
  if (engineBusy && !finished && !analyzeMode && !pondering)
    afterMoveLines.push_back(line);
  else
    writeLine(line);
}

// searchFinished goes up once the board and every other shared thing is
// final and right before the last line, so that the main thread, which joins
// a finished search before it reads on, never handles the interface's reply
// to our move while this thread still changes something.
bool reportSearchResult(const SearchResult& result, bool ponderNext) {
  Worker& worker = decidingWorker();
  const bool uci = uciMode, console = !uci && !xboardMode;  // one mode for the whole report
  // a UCI front end waits for a bestmove to every go, however the search ended
  if (discardResult && !uci) {
    finishWith({});
    return false;
  }
  std::vector<std::string> lines;
  if (!result.hasMove) {
    lines.push_back(noMoveLine(worker.pos, uci));
  } else {
    if (uci) {
      // the reply is named only when it is legal after the best move
      const Move line[2] = {result.bestMove, result.ponderMove};
      const bool ponder =
          !analyzeMode && !isNoMove(result.ponderMove) && worker.pos.legalLineLength(line, 2) == 2;
      finishWith({bestMoveLine(worker.pos, result.bestMove, ponder ? result.ponderMove : NO_MOVE)});
      return false;
    }
    // XBoard's castling in Chess960 is O-O and O-O-O, whatever the king's squares
    const Move best = result.bestMove;
    const std::string text = worker.pos.chess960 && isCastling(best)
                                 ? (moveFlags(best) == FLAG_CASTLE_KING ? "O-O" : "O-O-O")
                                 : worker.pos.moveText(best, worker.pos.wtm);
    if (worker.pos.isLegalMove(result.bestMove))
      pendingGameMove = result.bestMove;
    else {
      writeLine("tellusererror err01");
      writeLine("resign");
    }
    lines.push_back("move " + text);
  }
  if (console && !result.fromBook) {
    SearchStatistics shown = result.statistics;
    for (const std::string& line : statisticsLines(shown)) lines.push_back(line);
    worker.settleStatistics(shown);
  }
  return finishWith(lines, ponderNext && result.hasMove);
}

bool searchPending() { return decidingJobPending(); }

void launchSearch() {
  if (decidingJobPending()) joinSearchThread();
  startSearchThread();
}

void startAnalysis() {
  beginAnalysisMode();
  if (decidingJobPending()) joinSearchThread();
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
  if (decidingJobPending()) joinSearchThread();
}

void stopAndDiscard() {
  if (!engineBusy) return;
  discardSearchResult();
  stopAndJoin();
}

void stopBeforeChange() {
  if (engineBusy || decidingJobPending()) stopAndJoin();
}

void joinSearch() {
  if (decidingJobPending()) joinSearchThread();
}

void joinFinishedSearch() {
  if (!decidingJobPending()) return;
  if (finished || !engineBusy) joinSearchThread();
}

void allowPondering(bool on) {
  ponderAllowed = on;
  if (!on && ponderSearchRunning()) stopAndDiscard();
}

bool ponderSearchRunning() { return engineBusy && pondering && xboardMode && !uciMode; }

bool answerPonderedReply(const std::string& text) {
  // the engine's own move, printed before the ponder search began
  applyPendingGameMove();
  const Position& board = gameBoard();
  const Move guess = ponderGuess;
  if (!isNoMove(guess) && board.moveText(guess, board.wtm) == text && playMove(text)) {
    const double clock = std::exchange(clockDuringPonder, -1.0);
    ponderHitCame = true;
    if (clock >= 0.0)
      ponderHitWithClock(clock);
    else
      ponderHit();
    return true;
  }
  stopAndDiscard();
  if (clockDuringPonder >= 0.0) setClockTime(std::exchange(clockDuringPonder, -1.0));
  return false;
}

void noteClockDuringPonder(double micros) { clockDuringPonder = micros; }

std::string ponderedReplyText() {
  if (!ponderSearchRunning()) return "";
  applyPendingGameMove();
  const Move guess = ponderGuess;
  const Position& board = gameBoard();
  return isNoMove(guess) ? "" : board.moveText(guess, board.wtm);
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
