#include "hash/transtable.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform.h"

TranspositionTable transTable;

namespace {
// the bytes of a block of buckets, in the system's size type: the largest
// table (MAX_HASH_MB) fits even a 32-bit one
std::size_t blockBytes(uint32_t buckets) {
  return std::size_t(buckets) * TranspositionTable::bucketSize * sizeof(HashSlot);
}
static_assert(uint64_t(MAX_HASH_MB) * 1000 * 1000 <= SIZE_MAX, "the largest table fits the size type");
}  // namespace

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
  if (slots != spare) freeTableMemory(slots, blockBytes(bucketCount));
  slots = nullptr;
}

void TranspositionTable::useSpareBucket() {
  release();
  slots = spare;
  bucketCount = 1;
  bucketMask = 0;
  pristine = false;
  clear();
}

bool TranspositionTable::allocate(int64_t megabytes) {
  if (megabytes < 0 || megabytes > MAX_HASH_MB) return false;
  uint32_t count = bucketCountFor(megabytes);
  auto* block = static_cast<HashSlot*>(allocateTableMemory(blockBytes(count)));
  if (!block) return false;
  release();
  slots = block;
  bucketCount = count;
  bucketMask = count - 1;
  pristine = true;  // the system's block is zero already
  clear();
  return true;
}

bool TranspositionTable::resize(int64_t megabytes) { return allocate(megabytes); }

void TranspositionTable::clear() {
  for (FillCount& f : used) f.bytes.store(0, std::memory_order_relaxed);
  if (pristine.load(std::memory_order_relaxed)) return;
  pristine.store(true, std::memory_order_relaxed);
  std::memset(static_cast<void*>(slots), 0, blockBytes(bucketCount));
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

// which of the fill counts this thread adds to: threads take them in turn
std::atomic<uint32_t> fillCountsTaken{0};
constinit thread_local int fillCountIndex = -1;

int fillCountOfThisThread(int counts) {
  if (fillCountIndex < 0)
    fillCountIndex = int(fillCountsTaken.fetch_add(1, std::memory_order_relaxed) % uint32_t(counts));
  return fillCountIndex;
}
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
                               int age, uint32_t salt) {
  HashSlot* b = bucket(keyLow);
  HashEntry seen[bucketSize];
  for (uint32_t i = 0; i < bucketSize; i++) seen[i] = readSlot(b[i]);
  const uint32_t victim = victimFor(seen, keyLow, lock, depth, age, salt);
  if (entryIsEmpty(seen[victim]))
    used[fillCountOfThisThread(fillCounts)].bytes.fetch_add(ENTRY_BYTES, std::memory_order_relaxed);
  if (pristine.load(std::memory_order_relaxed)) pristine.store(false, std::memory_order_relaxed);
  const uint32_t data = uint32_t(uint16_t(score)) | uint32_t(uint8_t(depth)) << 16 |
                        uint32_t(uint8_t(bound | ((age & 3) << 2))) << 24;
  HashSlot& e = b[victim];
  e.data.store(data, std::memory_order_relaxed);
  e.move.store(move, std::memory_order_relaxed);
  e.check.store(lock ^ data ^ move, std::memory_order_relaxed);
}

bool resizeHashTable(int64_t megabytes) { return transTable.resize(megabytes); }
