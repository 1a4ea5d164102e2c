// The control flags the front end, the search and the time control share.
// They are one record private to flags.cpp: everyone reads them through the
// read-only views below, and they change only through the transitions
// below, which the front end drives. The atomic ones are touched by several
// threads, with plain loads and stores.
#pragma once

#include <atomic>

extern const std::atomic<bool>& engineBusy;
extern const std::atomic<bool>& stopSearch;
// the front end told the running search to stop (stop, ?, a reset, quit);
// a node limit raises stopSearch alone, so an analysis or a ponder search
// that reaches it can wait for this before it reports
extern const std::atomic<bool>& stopRequested;
extern const std::atomic<bool>& analyzeMode;
extern const std::atomic<bool>& pondering;
extern const bool& forceMode;
extern const bool& quitRequested;
extern const std::atomic<bool>& xboardMode;
extern const std::atomic<bool>& uciMode;
// set by force, new and result before they stop a search: the stopped search
// then neither plays nor prints a move
extern const std::atomic<bool>& discardResult;
// the stop the deciding thread obeys while helpers search beside it: every
// stop of the search raises it at once, and so does a helper's finished
// iteration that the deciding thread can take over
extern const std::atomic<bool>& decidingStop;

// every flag back to false, as at start-up
void resetFlags();
// the same but for the protocol flags: a bench or test search in the mode it set
void resetSearchFlags();

// a search is launched: no stop pending, its result wanted, the engine busy
void beginSearch();
// the search thread could not start: idle, and neither analysing nor pondering
void cancelSearch();
// engineBusy alone: a search run on the caller's thread, a table resize
void markEngineBusy();
void markEngineIdle();
// the front end's stop: stopRequested first, so that a search that sees
// stopSearch also sees that it was told
void requestStop();
// the running search's move is dropped when it stops (force, new, result)
void discardSearchResult();
// the search's own stop: a node or time limit reached, nobody told it
void limitReached();
// a stop left from a search before the engine reset
void clearSearchStop();
// decidingStop back to stopSearch, as the deciding thread begins an
// iteration or takes over a helper's
void followSearchStop();
// decidingStop alone: a helper's iteration is ready to be taken over
void stopDecidingThread();

void enterAnalyzeMode();
void leaveAnalyzeMode();
// an XBoard or console analysis starts: out of force mode, analysing
void beginAnalysisMode();
// an XBoard analysis goes on across searches; any other ends with its search
void endAnalysisAfterSearch();
void beginPondering();
void endPondering();
// the search thread, right after its move, goes on to ponder on its own
// (XBoard's hard): its own stop undone, pondering raised. False, and no
// pondering, when the front end has asked for a stop or dropped the move
// since: a stop asked for after this call still stops the ponder search.
bool beginPonderAfterMove();
// force: no analysis, the engine plays neither side
void enterForceMode();
void leaveForceMode();
void requestQuit();
// the fuzzer and the tests read on after a quit
void withdrawQuit();

// protover and xboard: XBoard, not UCI
void enterXboardMode();
// uci: UCI, leaving the XBoard flag as it is
void enterUciMode();
// both protocol flags at once: the benches and the tests switch and restore them
void setProtocolModes(bool uci, bool xboard);
