#include "search/threads.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "board/snapshot.h"
#include "search/records.h"
#include "search/rootmoves.h"
#include "search/searchparams.h"
#include "timectl/timecontrol.h"

constinit thread_local const std::atomic<bool>* stopFlag = &stopSearch;
std::atomic<bool> spreadOut{false};

namespace {

// the positions being searched now, one key's high half per slot; a
// collision only puts a move off that need not be
constexpr uint32_t SEARCHING_SLOTS = 1u << 15;
std::atomic<uint32_t> searching[SEARCHING_SLOTS];

std::atomic<uint32_t>& searchingSlot(uint64_t key) {
  return searching[uint32_t(key) & (SEARCHING_SLOTS - 1)];
}

}  // namespace

bool othersSearching(uint64_t key) {
  return searchingSlot(key).load(std::memory_order_relaxed) == uint32_t(key >> 32);
}

void markSearching(uint64_t key) { searchingSlot(key).store(uint32_t(key >> 32), std::memory_order_relaxed); }

void unmarkSearching(uint64_t key) {
  uint32_t mine = uint32_t(key >> 32);
  searchingSlot(key).compare_exchange_strong(mine, 0, std::memory_order_relaxed);
}

namespace {

// what a helper publishes; on a line of its own, as every helper writes it
struct alignas(64) HelperSlot {
  std::atomic<uint64_t> nodes{0};
  std::atomic<bool> stop{false};  // the helper's own stop flag
  SearchStatistics statistics{};  // written before the helper parks
};

// this thread's slot, none on the deciding thread
constinit thread_local HelperSlot* ownSlot = nullptr;

}  // namespace

void addStatistics(SearchStatistics& sum, const SearchStatistics& s) {
  sum.nodes += s.nodes;
  sum.qNodes += s.qNodes;
  sum.cutCount += s.cutCount;
  sum.qCutCount += s.qCutCount;
  for (int i = 0; i < 5; i++) {
    sum.cutAtMove[i] += s.cutAtMove[i];
    sum.qCutAtMove[i] += s.qCutAtMove[i];
  }
  sum.hashProbes += s.hashProbes;
  sum.hashValueCuts += s.hashValueCuts;
  sum.hashMoveTries += s.hashMoveTries;
  sum.hashMoveCuts += s.hashMoveCuts;
  sum.nullMoveProbes += s.nullMoveProbes;
  sum.nullMoveCutoffs += s.nullMoveCutoffs;
  sum.futilityProbes += s.futilityProbes;
  sum.futilityHits += s.futilityHits;
  sum.killer1Probes += s.killer1Probes;
  sum.killer1Hits += s.killer1Hits;
  sum.killer2Probes += s.killer2Probes;
  sum.killer2Hits += s.killer2Hits;
}

namespace {

// The helpers live across searches and wait, parked, for the next one.
class HelperPool {
 public:
  ~HelperPool() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      quitting = true;
    }
    wake.notify_all();
    for (std::thread& t : threads) t.join();
  }

  // grows the pool to count helpers, as far as the system lets it
  void reserve(int count) {
    std::lock_guard<std::mutex> lock(mutex);
    while (int(threads.size()) < count) {
      slots.push_back(std::make_unique<HelperSlot>());
      try {
        threads.emplace_back(&HelperPool::run, this, int(threads.size()) + 1);
      } catch (const std::system_error&) {
        slots.pop_back();
        return;
      }
    }
  }

  void start(int count, void (*job)(int)) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      active = std::min(count, int(threads.size()));
      for (int i = 0; i < active; i++) {
        slots[size_t(i)]->nodes.store(0, std::memory_order_relaxed);
        slots[size_t(i)]->stop.store(false, std::memory_order_relaxed);
      }
      work = job;
      running = active;
      finished.depth = 0;
      finishedDepth.store(0, std::memory_order_relaxed);
      decidingNodes.store(0, std::memory_order_relaxed);

      ++generation;
    }
    wake.notify_all();
  }

  SearchStatistics stop() {
    for (int i = 0; i < active; i++) slots[size_t(i)]->stop.store(true, std::memory_order_relaxed);
    std::unique_lock<std::mutex> lock(mutex);
    parked.wait(lock, [this] { return running == 0; });
    SearchStatistics sum{};
    for (int i = 0; i < active; i++) addStatistics(sum, slots[size_t(i)]->statistics);
    active = 0;
    return sum;
  }

  std::atomic<int> finishedDepth{0};
  std::atomic<uint64_t> decidingNodes{0};  // as of the deciding thread's last poll

  // A helper stops by itself at a stop or at the node limit: the deciding
  // thread, when it gets less of the machine, would find the limit late.
  bool helperShouldStop() const {
    if (stopSearch.load(std::memory_order_relaxed)) return true;
    const int64_t limit = timeSettings.nodeLimit;
    if (limit <= 0) return false;
    const uint64_t all = decidingNodes.load(std::memory_order_relaxed) + publishedNodes();
    return all + NODE_POLL_MASK + 1 >= uint64_t(limit);
  }
  uint64_t publishedNodes() const {
    uint64_t sum = 0;
    for (int i = 0; i < active; i++) sum += slots[size_t(i)]->nodes.load(std::memory_order_relaxed);
    return sum;
  }

  // the deepest iteration a helper finished in this search
  void publish(int depth, int score, const Move* line, int length) {
    std::lock_guard<std::mutex> lock(finishedMutex);
    if (depth <= finished.depth) return;
    finished.depth = depth;
    finished.score = score;
    finished.length = std::min(length, MAX_PLY);
    std::copy(line, line + finished.length, finished.line);
    finishedDepth.store(depth, std::memory_order_release);
  }

  bool take(int depth, FinishedIteration& out) {
    if (finishedDepth.load(std::memory_order_acquire) < depth) return false;
    std::lock_guard<std::mutex> lock(finishedMutex);
    out = finished;
    return true;
  }

  PositionSnapshot root;
  Move rootList[MAX_MOVES];
  uint32_t rootCount = 0;

 private:
  void run(int number) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex);
    ownSlot = slots[size_t(number - 1)].get();
    stopFlag = &ownSlot->stop;
    while (true) {
      wake.wait(lock, [&] { return quitting || (generation != seen && number <= active); });
      if (quitting) return;
      seen = generation;
      void (*job)(int) = work;
      restoreSnapshot(root);
      std::memcpy(rootMoves, rootList, sizeof rootList);
      rootMoveCount = rootCount;
      lock.unlock();
      job(number);
      ownSlot->statistics = searchCounters();
      ownSlot->nodes.store(nodeCount(), std::memory_order_relaxed);
      lock.lock();
      if (--running == 0) parked.notify_all();
    }
  }

  std::vector<std::thread> threads;
  std::vector<std::unique_ptr<HelperSlot>> slots;
  std::mutex mutex;
  std::condition_variable wake, parked;
  uint64_t generation = 0;
  int active = 0;   // helpers in the current search
  int running = 0;  // of those, the ones not yet parked
  bool quitting = false;
  void (*work)(int) = nullptr;
  std::mutex finishedMutex;
  FinishedIteration finished;
};

HelperPool pool;
std::atomic<int> wantedThreads{1};
// the count the running search started with
int threadsInSearch = 1;
// the depth the deciding thread searches while it follows the helpers, 0
// when not; only the deciding thread reads or writes it
int followedDepth = 0;

}  // namespace

int setSearchThreads(int64_t count) {
  const int clamped = int(std::clamp<int64_t>(count, 1, MAX_SEARCH_THREADS));
  wantedThreads.store(clamped, std::memory_order_relaxed);
  return clamped;
}

int searchThreads() { return wantedThreads.load(std::memory_order_relaxed); }

bool isDecidingThread() { return ownSlot == nullptr; }

void startHelpers(void (*work)(int)) {
  threadsInSearch = searchThreads();
  if (threadsInSearch <= 1) return;
  pool.reserve(threadsInSearch - 1);
  takeSnapshot(pool.root);
  std::memcpy(pool.rootList, rootMoves, sizeof rootMoves);
  pool.rootCount = rootMoveCount;
  spreadOut.store(true, std::memory_order_relaxed);
  pool.start(threadsInSearch - 1, work);
}

SearchStatistics stopHelpers() {
  if (threadsInSearch <= 1) return SearchStatistics{};
  threadsInSearch = 1;
  followedDepth = 0;
  stopFlag = &stopSearch;
  spreadOut.store(false, std::memory_order_relaxed);
  return pool.stop();
}

uint64_t nodesAllThreads() {
  return threadsInSearch <= 1 ? nodeCount() : nodeCount() + pool.publishedNodes();
}

void publishIteration(int depth, int score, const Move* line, int length) {
  pool.publish(depth, score, line, length);
}

void followHelpersAt(int depth) {
  if (threadsInSearch <= 1) return;
  followedDepth = depth;
  followSearchStop();
  stopFlag = &decidingStop;
}

bool takeHelperIteration(int depth, FinishedIteration& out) {
  if (followedDepth == 0 || !pool.take(depth, out)) return false;
  followSearchStop();
  return true;
}

void pollSearch() {
  if (ownSlot == nullptr) {
    checkLimits(nodeCount(), nodesAllThreads());
    if (threadsInSearch > 1) pool.decidingNodes.store(nodeCount(), std::memory_order_relaxed);
    // stopSearch again: a stop that came while followSearchStop copied it
    if (followedDepth > 0 && (stopSearch.load(std::memory_order_relaxed) ||
                              pool.finishedDepth.load(std::memory_order_relaxed) >= followedDepth))
      stopDecidingThread();
    return;
  }
  ownSlot->nodes.store(nodeCount(), std::memory_order_relaxed);
  if (pool.helperShouldStop()) ownSlot->stop.store(true, std::memory_order_relaxed);
}
