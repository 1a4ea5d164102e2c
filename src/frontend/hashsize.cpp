/*
 * Resizes the hash table between searches; the size is checked first, so a refused one leaves a
 * running search undisturbed.
 */
#include "frontend/hashsize.h"

#include <string>

#include "flags.h"
#include "frontend/searchthread.h"
#include "frontend/shared.h"
#include "hash/transtable.h"

void resizeTableCommand(int64_t megabytes) {
  const std::string size = std::to_string(megabytes);
  if (megabytes < 0 || megabytes > MAX_HASH_MB) {
    tellUser("hash size " + size + " MB refused: the table takes 0 to " + std::to_string(MAX_HASH_MB) +
             " MB and stays as it was");
    return;
  }
  // an XBoard or console analysis goes on after the resize, on the same board
  const bool analysing = engineBusy && analysisFollowsBoard();
  // The analysis state is read before this stop, because afterwards engineBusy is down and the
  // answer would be lost.
  stopBeforeChange();
  markEngineBusy();
  const bool resized = resizeHashTable(megabytes);
  markEngineIdle();
  if (!resized) tellUser("no memory for a hash table of " + size + " MB: the table stays as it was");
  if (analysing) startAnalysis();
}
