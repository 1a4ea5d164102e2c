// The capture picker. A capture whose ordering byte piece values cannot tell
// is "open": it will score 200 (even by exchange) or 0 (losing), never more,
// so it only needs its exchange evaluation once no known byte above 200 is
// left and it would come first among the moves that could tie.
#include "search/capturepicker.h"

#include <algorithm>

#include "board/movegen.h"
#include "board/ordering.h"
#include "board/position.h"
#include "board/see.h"
#include "search/worker.h"

namespace {

constexpr uint8_t KNOWN = 0, OPEN = 1, TAKEN = 2, HAS_EXCHANGE = 4;
constexpr int KING_CAPTURE_SCORE = 255;
constexpr int SEE_TIE_MIN_SCORE = 64;  // below this the first two moves are not worth an exchange test

}  // namespace

void Worker::generateCaptureList(CaptureList& c) {
  c.count = pos.generateCapturesInOrder(c.moves);
  for (int i = 0; i < c.count; i++) {
    const int score = pos.quickCaptureScore(c.moves[i]);
    if (score == CAPTURES_THE_KING) {
      // the moves after it keep byte 0, as the full scoring leaves them
      c.moves[i] = withScore(c.moves[i], KING_CAPTURE_SCORE);
      c.state[i] = KNOWN;
      for (int j = i + 1; j < c.count; j++) {
        c.moves[j] = withScore(c.moves[j], 0);
        c.state[j] = KNOWN;
      }
      return;
    }
    // an open move carries the byte it can reach at most until it is resolved
    const bool open = score == CAPTURE_NEEDS_SEE;
    c.moves[i] = withScore(c.moves[i], open ? EVEN_CAPTURE_SCORE : score);
    c.state[i] = open ? OPEN : KNOWN;
  }
}

void Worker::resolveCapture(CaptureList& c, int i) {
  const int e = pos.see(c.moves[i]);
  c.exchange[i] = int16_t(e);
  c.moves[i] = withScore(c.moves[i], captureScoreFromSee(e));
  c.state[i] = HAS_EXCHANGE;
}

int Worker::captureExchange(CaptureList& c, int i) {
  if (!(c.state[i] & HAS_EXCHANGE)) {
    c.exchange[i] = int16_t(pos.see(c.moves[i]));
    c.state[i] |= HAS_EXCHANGE;
  }
  return c.exchange[i];
}

namespace {

// A remaining move's key: its byte plus one over its index counted down, so
// the maximum names the first holder of the top byte and 0 means none is
// left.
uint32_t selectionKey(const CaptureList& c, int i) {
  const uint32_t remaining = uint32_t(-int32_t((c.state[i] & TAKEN) == 0));
  return ((uint32_t(moveScore(c.moves[i]) + 1) << 16) | (0xFFFFu - uint32_t(i))) & remaining;
}

// The first remaining move of the highest byte, -1 when none is left. An
// open move that would come first gets its exchange evaluation, and the
// choice is made again.
}  // namespace

int Worker::selectCapture(CaptureList& c) {
  for (;;) {
    uint32_t highest = 0;
    for (int i = 0; i < c.count; i++) highest = std::max(highest, selectionKey(c, i));
    if (highest == 0) return -1;
    const int best = 0xFFFF - int(highest & 0xFFFF);
    if (!(c.state[best] & OPEN)) return best;
    resolveCapture(c, best);
  }
}

// the move a sorted list would hold second, when its byte equals the first's
int Worker::tiedSecondCapture(CaptureList& c, int first) {
  const int score = moveScore(c.moves[first]);
  if (score > EVEN_CAPTURE_SCORE) {
    // an open move cannot reach this byte: the tie is a known move
    for (int i = 0; i < c.count; i++)
      if (!(c.state[i] & (TAKEN | OPEN)) && moveScore(c.moves[i]) == score) return i;
    return -1;
  }
  const int second = selectCapture(c);
  return second >= 0 && moveScore(c.moves[second]) == score ? second : -1;
}

Move Worker::takeCapture(CaptureList& c, int i) {
  c.state[i] |= TAKEN;
  return c.moves[i];
}

Move Worker::nextCapture(CaptureList& c) {
  if (c.held != CaptureList::NONE) {
    const int i = c.held;
    c.held = CaptureList::NONE;
    return takeCapture(c, i);
  }
  const bool firstCall = c.count == CaptureList::NOT_GENERATED;
  if (firstCall) generateCaptureList(c);
  const int first = selectCapture(c);
  if (first < 0) return NO_MOVE;
  if (firstCall && c.count > 1 && moveScore(c.moves[first]) >= SEE_TIE_MIN_SCORE) {
    // equal leading bytes: the better exchange goes first
    c.state[first] |= TAKEN;
    const int second = tiedSecondCapture(c, first);
    c.state[first] &= uint8_t(~TAKEN);
    if (second >= 0 && captureExchange(c, first) < captureExchange(c, second)) {
      c.held = first;
      c.state[first] |= TAKEN;
      return takeCapture(c, second);
    }
  }
  return takeCapture(c, first);
}
