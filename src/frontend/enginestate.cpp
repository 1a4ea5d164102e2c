/*
 * Ends any search before putting the engine's shared state back to defaults.
 */
#include "frontend/enginestate.h"

#include "flags.h"
#include "frontend/game.h"
#include "frontend/options.h"
#include "frontend/searchthread.h"
#include "textout.h"
#include "timectl/timecontrol.h"

void resetEngineState() {
  allowPondering(false);
  // Joining may still play a pending move on the game board, so resetEngine must follow.
  stopAndJoin();
  resetFlags();
  resetOptions();
  setTimeDefaults();
  resetEngine();
  setRealFormat(RealFormat::General);
}
