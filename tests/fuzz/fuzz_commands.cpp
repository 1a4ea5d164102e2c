// libFuzzer target over the command input: the bytes are cut into lines and
// handled as the console loop handles them; every search is stopped at the
// end of an input, and the position must still be whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/consistency.h"
#include "board/position.h"
#include "frontend/enginestate.h"
#include "fuzz_harness.h"
#include "hash/transtable.h"
#include "textout.h"
#include "timectl/timecontrol.h"

namespace {
bool started = false;

void startOnce() {
  if (started) return;
  started = true;
  startUp();
  resizeHashTable(1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  startOnce();
  startCapture();
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t from = 0;
  while (from <= input.size()) {
    std::size_t end = input.find('\n', from);
    if (end == std::string::npos) end = input.size();
    fuzz::handleFuzzedLine(input.substr(from, end - from));
    from = end + 1;
  }
  stopAndJoin();
  if (!gameBoard().isConsistent()) std::abort();
  stopCapture();
  resetEngineState();
  return 0;
}
