#include "frontend/enginestate.h"

#include "flags.h"
#include "frontend/game.h"
#include "frontend/options.h"
#include "frontend/searchthread.h"
#include "hash/transtable.h"
#include "search/threads.h"
#include "textout.h"
#include "timectl/timecontrol.h"

void resetEngineState() {
  stopAndJoin();
  setSearchThreads(1);
  transTable.setClearThreads(1);
  resetFlags();
  resetOptions();
  setTimeDefaults();
  resetEngine();
  setRealFormat(RealFormat::General);
}
