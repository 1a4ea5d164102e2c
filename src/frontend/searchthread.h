// The one search thread: launch, analysis, stop and join, and the report of
// what the search found. The main thread hands the thread the position with
// engineBusy raised and takes nothing back until the flag falls or the
// thread is joined.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "search/rootsearch.h"

// raised by the search thread once its result is printed and every change
// of shared state is done; the main thread then joins before reading on
extern const std::atomic<bool>& searchFinished;
// the position a running search started from, for `fen` while it runs
extern const std::string& launchFen;

// a search was launched and has not been joined yet, finished or not
bool searchPending();
void launchSearch();
void startAnalysis();
void analyzeCommand(const std::string& rest);
void stopAndJoin();
// force, new, result, setvalue and a new analysis end what the running
// search belongs to: it stops without playing or printing its move (a UCI
// bestmove still comes); idle, nothing happens
void stopAndDiscard();
// stops a running search before the board or the table changes under it;
// the stopped search still reports its move
void stopBeforeChange();
// an XBoard or console analysis follows the front end's board: typed moves,
// setboard, undo, remove and new change the board under a new analysis
bool analysisFollowsBoard();
// stops a running analysis (its line dropped), runs the change, and starts
// a new analysis of the result, or of the old board when the change was
// refused and an analysis had been running; returns what change returned
bool changeBoardInAnalysis(const std::function<bool()>& change);
// writes a line that must follow every command before it: while the engine
// thinks on its own move, after that move; idle, analysing or pondering, now
void writeWhenCaughtUp(const std::string& line);
// joins a thread that has finished (or is just finishing) its work
void joinFinishedSearch();
// joins the search thread, if there is one, and plays its move on the board
void joinSearch();
// plays the move the last search reported on the game board; every join
// does this, and so must whoever runs searchThreadBody on its own thread
void applyPendingGameMove();
// the thread's body: the search, then its report, then engineBusy falls
void searchThreadBody();
// prints the result line in the current protocol and, outside UCI, leaves
// the move for the front end to play on the game board (applyPendingGameMove);
// the console adds the statistics block. With ponderNext the thread goes on
// to ponder rather than finish, unless a stop came: true when it does.
bool reportSearchResult(const SearchResult& result, bool ponderNext = false);

// XBoard's hard (on) and easy (off): whether the engine ponders after its
// own move on the reply it expects. Off ends a running ponder search.
void allowPondering(bool on);
// an XBoard ponder search runs (the engine's move is out, the reply not in)
bool ponderSearchRunning();
// The opponent's move, as typed, while a ponder search runs. The expected
// one is played and the search goes on as the engine's own (true); any
// other stops the ponder search without a word, and the caller plays the
// move as ever (false), on the clock a time command gave meanwhile.
bool answerPonderedReply(const std::string& text);
// time while pondering: kept for the search after an unexpected reply
void noteClockDuringPonder(double micros);
// the reply a running ponder search expects, in coordinates; empty for none
std::string ponderedReplyText();
