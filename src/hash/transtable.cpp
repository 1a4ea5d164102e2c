#include "hash/transtable.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "platform.h"

TranspositionTable transTable;

namespace {
// Below this many bytes a thread that starts costs more than it saves:
// clearing 64 MB takes a few milliseconds.
constexpr uint64_t BYTES_PER_CLEAR_THREAD = uint64_t(16) << 20;
// the threads' pieces start on large-page boundaries, so that no two threads
// fault in the same large page
constexpr uint64_t CLEAR_PIECE_ALIGN = uint64_t(2) << 20;

// the system backs a page with memory, zeroed, at the first write to it
void touchPages(char* from, uint64_t bytes) {
  const uint64_t page = memoryPageBytes();
  volatile char* bytesOf = from;
  for (uint64_t at = 0; at < bytes; at += page) bytesOf[at] = 0;
  if (bytes > 0) bytesOf[bytes - 1] = 0;
}

void zeroBytes(char* from, uint64_t bytes) { std::memset(from, 0, std::size_t(bytes)); }
static_assert(uint64_t(MAX_HASH_MB) * 1000 * 1000 <= SIZE_MAX, "the largest table fits the size type");
}  // namespace

// Rounds down to a power of two, which bucketMask needs. For 64: 64000 / 12 = 5333, times 1000 / 4
// = 1333250, so 1048576 buckets.
uint32_t bucketCountFor(int64_t megabytes) {
  if (megabytes <= 0) return 1;
  uint64_t n = uint64_t(megabytes) * 1000 / ENTRY_BYTES * 1000 / TranspositionTable::bucketSize;
  return n < 2 ? 1 : uint32_t(std::bit_floor(n));
}

TranspositionTable::TranspositionTable() {
  if (!allocate(DEFAULT_HASH_MB)) useSpareBucket();
}

TranspositionTable::~TranspositionTable() { release(); }

void TranspositionTable::release() {
  if (slots != spare) freeTableMemory(slots, std::size_t(blockBytes()));
  slots = nullptr;
}

void TranspositionTable::useSpareBucket() {
  release();
  slots = spare;
  bucketCount = 1;
  bucketMask = 0;
  // Makes clear zero the spare bucket instead of returning early.
  pristine = false;
  clear();
}

bool TranspositionTable::allocate(int64_t megabytes) {
  if (megabytes < 0 || megabytes > MAX_HASH_MB) return false;
  const uint32_t count = bucketCountFor(megabytes);
  // the same size again (a front end that sends Hash before every game):
  // emptying the table is all it asks, without two tables at once
  if (slots != nullptr && slots != spare && count == bucketCount) {
    clear();
    return true;
  }
  const uint64_t bytes = uint64_t(count) * bucketSize * ENTRY_BYTES;
  // every page is faulted in at once: a table past the machine's memory
  // would have the process killed instead of refused
  const uint64_t physical = physicalMemoryBytes();
  if (physical != 0 && bytes > physical) return false;
  auto* block = static_cast<HashSlot*>(allocateTableMemory(std::size_t(bytes)));
  if (!block) return false;
  release();
  slots = block;
  bucketCount = count;
  bucketMask = count - 1;
  for (FillCount& f : used) f.bytes.store(0, std::memory_order_relaxed);
  pristine = true;  // the system's block is zero already
  prepareBlock(true);
  return true;
}

bool TranspositionTable::resize(int64_t megabytes) { return allocate(megabytes); }

void TranspositionTable::clear() {
  for (FillCount& f : used) f.bytes.store(0, std::memory_order_relaxed);
  if (pristine.load(std::memory_order_relaxed)) return;
  pristine.store(true, std::memory_order_relaxed);
  prepareBlock(false);
}

void TranspositionTable::setClearThreads(int count) {
  clearThreads.store(std::max(count, 1), std::memory_order_relaxed);
}

void TranspositionTable::prepareBlock(bool fresh) {
  char* block = reinterpret_cast<char*>(slots);
  const uint64_t bytes = blockBytes();
  void (*work)(char*, uint64_t) = fresh ? touchPages : zeroBytes;
  // the threads the search will have, but no more than the cores: a thread
  // that waits for a core only adds its start
  uint64_t threads = uint64_t(clearThreads.load(std::memory_order_relaxed));
  if (const unsigned cores = std::thread::hardware_concurrency(); cores > 0)
    threads = std::min<uint64_t>(threads, cores);
  threads = std::clamp<uint64_t>(bytes / BYTES_PER_CLEAR_THREAD, 1, threads);
  const uint64_t share = (bytes + threads - 1) / threads;
  const uint64_t piece = (share + CLEAR_PIECE_ALIGN - 1) / CLEAR_PIECE_ALIGN * CLEAR_PIECE_ALIGN;
  // the calling thread takes the first piece, and what no thread could be started for
  std::vector<std::thread> helpers;
  helpers.reserve(std::size_t(threads));
  uint64_t at = piece;
  for (; at < bytes; at += piece) {
    try {
      helpers.emplace_back(work, block + at, std::min(piece, bytes - at));
    } catch (const std::system_error&) {
      break;
    }
  }
  work(block, std::min(piece, bytes));
  if (at < bytes) work(block + at, bytes - at);
  for (std::thread& helper : helpers) helper.join();
}

std::optional<HashEntry> TranspositionTable::probe(uint32_t keyLow, uint32_t lock) const {
  const HashSlot* b = bucket(keyLow);
  for (uint32_t i = 0; i < bucketSize; i++) {
    const HashEntry e = readSlot(b[i]);
    if (e.lock == lock) return e;
  }
  return std::nullopt;
}

namespace {

// Same position first, then an empty entry, then the first entry that is
// shallower once ages are weighed in, else one picked by the salt.
uint32_t victimFor(const HashEntry* b, uint32_t keyLow, uint32_t lock, int depth, int age, uint32_t salt) {
  for (uint32_t i = 0; i < TranspositionTable::bucketSize; i++)
    if (b[i].lock == lock) return i;
  for (uint32_t i = 0; i < TranspositionTable::bucketSize; i++)
    if (entryIsEmpty(b[i])) return i;
  for (uint32_t i = 0; i < TranspositionTable::bucketSize; i++) {
    int a = entryAge(b[i]);
    if (a > age) a -= 3;  // ages wrap: an age above ours is from an earlier round
    if (b[i].depth + a < depth + age) return i;
  }
  return (keyLow ^ salt) & (TranspositionTable::bucketSize - 1);
}
}  // namespace

uint64_t TranspositionTable::usedBytes() const {
  uint64_t sum = 0;
  for (const FillCount& f : used) sum += f.bytes.load(std::memory_order_relaxed);
  return sum;
}

void TranspositionTable::store(uint32_t keyLow, uint32_t lock, int score, Move move, int depth, int bound,
                               int age, uint32_t salt, int filler) {
  HashSlot* b = bucket(keyLow);
  HashEntry seen[bucketSize];
  for (uint32_t i = 0; i < bucketSize; i++) seen[i] = readSlot(b[i]);
  const uint32_t victim = victimFor(seen, keyLow, lock, depth, age, salt);
  if (entryIsEmpty(seen[victim]))
    used[unsigned(filler) % fillCounts].bytes.fetch_add(ENTRY_BYTES, std::memory_order_relaxed);
  if (pristine.load(std::memory_order_relaxed)) pristine.store(false, std::memory_order_relaxed);
  const uint32_t data = uint32_t(uint16_t(score)) | uint32_t(uint8_t(depth)) << 16 |
                        uint32_t(uint8_t(bound | ((age & 3) << 2))) << 24;
  HashSlot& e = b[victim];
  e.data.store(data, std::memory_order_relaxed);
  e.move.store(move, std::memory_order_relaxed);
  e.check.store(lock ^ data ^ move, std::memory_order_relaxed);
}

bool resizeHashTable(int64_t megabytes) { return transTable.resize(megabytes); }
