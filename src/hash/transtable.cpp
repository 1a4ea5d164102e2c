#include "hash/transtable.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform.h"

TranspositionTable transTable;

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
  if (entries != spare) freeTableMemory(entries, uint64_t(bucketCount) * bucketSize * ENTRY_BYTES);
  entries = nullptr;
}

void TranspositionTable::useSpareBucket() {
  release();
  entries = spare;
  bucketCount = 1;
  bucketMask = 0;
  pristine = false;
  clear();
}

bool TranspositionTable::allocate(int64_t megabytes) {
  if (megabytes < 0 || megabytes > MAX_HASH_MB) return false;
  uint32_t count = bucketCountFor(megabytes);
  auto* block = static_cast<HashEntry*>(allocateTableMemory(uint64_t(count) * bucketSize * ENTRY_BYTES));
  if (!block) return false;
  release();
  entries = block;
  bucketCount = count;
  bucketMask = count - 1;
  pristine = true;  // the system's block is zero already
  clear();
  return true;
}

bool TranspositionTable::resize(int64_t megabytes) { return allocate(megabytes); }

void TranspositionTable::clear() {
  usedBytes = 0;
  if (pristine) return;
  pristine = true;
  std::memset(static_cast<void*>(entries), 0, uint64_t(bucketCount) * bucketSize * ENTRY_BYTES);
}

HashEntry* TranspositionTable::probe(uint32_t keyLow, uint32_t lock) {
  HashEntry* b = bucket(keyLow);
  for (uint32_t i = 0; i < bucketSize; i++)
    if (b[i].lock == lock) return &b[i];
  return nullptr;
}

// Same position first, then an empty entry, then the first entry that is
// shallower once ages are weighed in, else one picked by the salt.
static HashEntry* victimFor(HashEntry* b, uint32_t keyLow, uint32_t lock, int depth, int age, uint32_t salt) {
  for (uint32_t i = 0; i < TranspositionTable::bucketSize; i++)
    if (b[i].lock == lock) return &b[i];
  for (uint32_t i = 0; i < TranspositionTable::bucketSize; i++)
    if (entryIsEmpty(b[i])) return &b[i];
  for (uint32_t i = 0; i < TranspositionTable::bucketSize; i++) {
    int a = entryAge(b[i]);
    if (a > age) a -= 3;  // ages wrap: an age above ours is from an earlier round
    if (b[i].depth + a < depth + age) return &b[i];
  }
  return &b[(keyLow ^ salt) & (TranspositionTable::bucketSize - 1)];
}

HashEntry* TranspositionTable::store(uint32_t keyLow, uint32_t lock, int score, Move move, int depth,
                                     int bound, int age, uint32_t salt) {
  HashEntry* e = victimFor(bucket(keyLow), keyLow, lock, depth, age, salt);
  if (entryIsEmpty(*e)) usedBytes += ENTRY_BYTES;
  pristine = false;
  e->lock = lock;
  e->score = int16_t(score);
  e->move = move;
  e->depth = uint8_t(depth);
  e->flags = uint8_t(bound | ((age & 3) << 2));
  return e;
}

bool resizeHashTable(int64_t megabytes) { return transTable.resize(megabytes); }
