#include "search/threads.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "flags.h"
#include "platform.h"
#include "search/output.h"
#include "search/searchparams.h"
#include "search/worker.h"
#include "textout.h"
#include "timectl/timecontrol.h"

namespace {

std::atomic<bool> spreadOutFlag{false};

// the positions being searched now, one key's high half per slot; a
// collision only puts a move off that need not be
constexpr uint32_t SEARCHING_SLOTS = 1u << 15;
std::atomic<uint32_t> searching[SEARCHING_SLOTS];

std::atomic<uint32_t>& searchingSlot(uint64_t key) {
  return searching[uint32_t(key) & (SEARCHING_SLOTS - 1)];
}

}  // namespace

const std::atomic<bool>& spreadOut = spreadOutFlag;

bool othersSearching(uint64_t key) {
  return searchingSlot(key).load(std::memory_order_relaxed) == uint32_t(key >> 32);
}

void markSearching(uint64_t key) { searchingSlot(key).store(uint32_t(key >> 32), std::memory_order_relaxed); }

void unmarkSearching(uint64_t key) {
  uint32_t mine = uint32_t(key >> 32);
  searchingSlot(key).compare_exchange_strong(mine, 0, std::memory_order_relaxed);
}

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

// One worker's thread: it waits, parked, for the next job and runs it.
class WorkerThread {
 public:
  explicit WorkerThread(int number) : worker(std::make_unique<Worker>(number)) {}
  ~WorkerThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quitting_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // throws std::system_error when the system refuses the thread
  void ensureStarted() {
    if (SYSTEM_HAS_THREADS && !thread_.joinable()) thread_ = std::thread(&WorkerThread::run, this);
  }

  // without threads the job runs here, to its end
  void start(std::function<void()> job) {
    if (!SYSTEM_HAS_THREADS) {
      pending_ = true;
      finished_ = false;
      job();
      finished_ = true;
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = std::move(job);
      pending_ = true;
      finished_ = false;
    }
    wake_.notify_all();
  }

  // a job was started and nobody has waited for it yet, finished or not
  bool pending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
  }

  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return finished_; });
    pending_ = false;
  }

  std::unique_ptr<Worker> worker;

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return quitting_ || job_; });
      if (quitting_) return;
      std::function<void()> job = std::move(job_);
      job_ = nullptr;
      lock.unlock();
      job();
      lock.lock();
      finished_ = true;
      done_.notify_all();
    }
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::function<void()> job_;
  bool pending_ = false;
  bool finished_ = true;
  bool quitting_ = false;
};

// The workers and their threads: the deciding one, which the front end
// reaches, and the helpers, which only the deciding worker's thread grows
// and starts, to the count a search asks for.
class Pool {
 public:
  Pool() : deciding_(std::make_unique<WorkerThread>(0)) {}

  WorkerThread& deciding() { return *deciding_; }

  // grows the pool to count helpers, as far as the system lets it
  void reserveHelpers(int count) {
    if (!SYSTEM_HAS_THREADS) return;
    while (int(helpers_.size()) < count) {
      auto helper = std::make_unique<WorkerThread>(int(helpers_.size()) + 1);
      try {
        helper->ensureStarted();
      } catch (const std::system_error&) {
        return;
      }
      helpers_.push_back(std::move(helper));
    }
  }

  // ends the helpers beyond count, whose threads are parked
  void trimHelpers(int count) {
    while (int(helpers_.size()) > count) helpers_.pop_back();
  }

  int helpersAvailable() const { return int(helpers_.size()); }
  Worker& helper(int number) { return *helpers_[size_t(number - 1)]->worker; }
  WorkerThread& helperThread(int number) { return *helpers_[size_t(number - 1)]; }

  // The helpers take the decider's position and root list and run their
  // iterations; the pool counts them parked again as each finishes.
  void startHelpers(const Worker& decider, int count) {
    active_ = std::min(count, helpersAvailable());
    finished_.depth = 0;
    finishedDepth.store(0, std::memory_order_relaxed);
    decidingNodes.store(0, std::memory_order_relaxed);
    for (int i = 1; i <= active_; i++) {
      Worker& w = helper(i);
      w.publishedNodes.store(0, std::memory_order_relaxed);
      w.ownStop.store(false, std::memory_order_relaxed);
      w.pos = decider.pos;
      std::copy(decider.rootMoves, decider.rootMoves + MAX_MOVES, w.rootMoves);
      w.rootMoveCount = decider.rootMoveCount;
      helperThread(i).start([&w] {
        w.helperIterations();
        w.parkedCounts = w.counts;
        w.publishedNodes.store(w.nodeCount(), std::memory_order_relaxed);
      });
    }
  }

  SearchStatistics stopHelpers() {
    for (int i = 1; i <= active_; i++) helper(i).ownStop.store(true, std::memory_order_relaxed);
    SearchStatistics sum{};
    for (int i = 1; i <= active_; i++) {
      helperThread(i).wait();
      addStatistics(sum, helper(i).parkedCounts);
    }
    active_ = 0;
    return sum;
  }

  // A helper stops by itself at a stop or at the node limit: the deciding
  // worker, when it gets less of the machine, would find the limit late.
  bool helperShouldStop() const {
    if (stopSearch.load(std::memory_order_relaxed)) return true;
    const int64_t limit = timeSettings.nodeLimit;
    if (limit <= 0) return false;
    const uint64_t all = decidingNodes.load(std::memory_order_relaxed) + publishedNodes();
    return all + NODE_POLL_MASK + 1 >= uint64_t(limit);
  }
  uint64_t publishedNodes() const {
    uint64_t sum = 0;
    for (int i = 1; i <= active_; i++)
      sum += helpers_[size_t(i - 1)]->worker->publishedNodes.load(std::memory_order_relaxed);
    return sum;
  }

  // the deepest iteration a helper finished in this search
  void publish(int depth, int score, const Move* line, int length) {
    std::lock_guard<std::mutex> lock(finishedMutex_);
    if (depth <= finished_.depth) return;
    finished_.depth = depth;
    finished_.score = score;
    finished_.length = std::min(length, MAX_PLY);
    std::copy(line, line + finished_.length, finished_.line);
    finishedDepth.store(depth, std::memory_order_release);
  }

  bool take(int depth, FinishedIteration& out) {
    if (finishedDepth.load(std::memory_order_acquire) < depth) return false;
    std::lock_guard<std::mutex> lock(finishedMutex_);
    out = finished_;
    return true;
  }

  std::atomic<int> finishedDepth{0};
  std::atomic<uint64_t> decidingNodes{0};  // as of the deciding worker's last poll
  // the deciding worker's alone: the count the running search started with,
  // and the depth it searches while it follows the helpers (0 when not)
  int threadsInSearch = 1;
  int followedDepth = 0;

 private:
  std::unique_ptr<WorkerThread> deciding_;
  std::vector<std::unique_ptr<WorkerThread>> helpers_;
  int active_ = 0;  // helpers in the current search
  std::mutex finishedMutex_;
  FinishedIteration finished_;
};

Pool& pool() {
  static Pool instance;
  return instance;
}

std::atomic<int> wantedThreads{1};

}  // namespace

// Fewer threads than the pool holds: the spare ones end now while no search
// runs, else when the next search starts its helpers.
int setSearchThreads(int64_t count) {
  const int clamped = int(std::clamp<int64_t>(count, 1, MAX_SEARCH_THREADS));
  wantedThreads.store(clamped, std::memory_order_relaxed);
  if (!decidingJobPending()) pool().trimHelpers(clamped - 1);
  return clamped;
}

int helperThreadCount() { return pool().helpersAvailable(); }

int searchThreads() { return wantedThreads.load(std::memory_order_relaxed); }

Worker& decidingWorker() { return *pool().deciding().worker; }

bool startDecidingJob(std::function<void()> job) {
  WorkerThread& deciding = pool().deciding();
  try {
    deciding.ensureStarted();
  } catch (const std::system_error&) {
    return false;
  }
  deciding.start(std::move(job));
  return true;
}

bool decidingJobPending() { return pool().deciding().pending(); }

void waitForDecidingJob() { pool().deciding().wait(); }

void startHelpers(const Worker& decider) {
  pool().threadsInSearch = decider.settings.threads;
  pool().trimHelpers(pool().threadsInSearch - 1);
  if (pool().threadsInSearch <= 1) return;
  pool().reserveHelpers(pool().threadsInSearch - 1);
  spreadOutFlag.store(true, std::memory_order_relaxed);
  pool().startHelpers(decider, pool().threadsInSearch - 1);
}

SearchStatistics stopHelpers(Worker& decider) {
  if (pool().threadsInSearch <= 1) return SearchStatistics{};
  pool().threadsInSearch = 1;
  pool().followedDepth = 0;
  decider.stopFlag = &stopSearch;
  spreadOutFlag.store(false, std::memory_order_relaxed);
  return pool().stopHelpers();
}

uint64_t nodesAllThreads(const Worker& decider) {
  return pool().threadsInSearch <= 1 ? decider.nodeCount() : decider.nodeCount() + pool().publishedNodes();
}

void publishIteration(int depth, int score, const Move* line, int length) {
  pool().publish(depth, score, line, length);
}

void followHelpersAt(Worker& decider, int depth) {
  if (pool().threadsInSearch <= 1) return;
  pool().followedDepth = depth;
  followSearchStop();
  decider.stopFlag = &decidingStop;
}

bool takeHelperIteration(int depth, FinishedIteration& out) {
  if (pool().followedDepth == 0 || !pool().take(depth, out)) return false;
  followSearchStop();
  return true;
}

void pollDecider(const Worker& decider) {
  checkLimits(decider.nodeCount(), nodesAllThreads(decider));
  if (analyzeMode && statusLineAsked()) writeLine(statusLineText(rootStatus(decider)));
  if (decider.strengthBudget != 0 && decider.nodeCount() >= decider.strengthBudget) limitReached();
  if (pool().threadsInSearch > 1) pool().decidingNodes.store(decider.nodeCount(), std::memory_order_relaxed);
  // stopSearch again: a stop that came while followSearchStop copied it
  if (pool().followedDepth > 0 &&
      (stopSearch.load(std::memory_order_relaxed) ||
       pool().finishedDepth.load(std::memory_order_relaxed) >= pool().followedDepth))
    stopDecidingThread();
}

StatusReport rootStatus(const Worker& decider) {
  const uint32_t total = decider.rootMoveCount;
  const uint32_t left = decider.rootMoveIndex + 1 < total ? total - decider.rootMoveIndex - 1 : 0;
  return {elapsedSearchMicros(), nodesAllThreads(decider), decider.iterationDepth, left, total};
}

void pollHelper(Worker& helper) {
  helper.publishedNodes.store(helper.nodeCount(), std::memory_order_relaxed);
  if (pool().helperShouldStop()) helper.ownStop.store(true, std::memory_order_relaxed);
}

void Worker::pollSearch() {
  if (decides())
    pollDecider(*this);
  else
    pollHelper(*this);
}
