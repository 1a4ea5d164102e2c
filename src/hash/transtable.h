// The transposition table: one block of buckets, sizing in megabytes of
// 1,000,000 bytes, probing by lock and replacement by depth and age.
#pragma once

#include <cstdint>

#include "types.h"

#pragma pack(push, 1)
struct HashEntry {
  uint32_t lock;
  int16_t score;
  Move move;
  uint8_t depth;
  uint8_t flags;  // bits 0-1 bound, bits 2-3 age
};
#pragma pack(pop)
static_assert(sizeof(HashEntry) == 12, "a hash entry is 12 bytes");

constexpr int BOUND_EXACT = 1, BOUND_UPPER = 2, BOUND_LOWER = 3;
constexpr int MAX_HASH_MB = 2048;
constexpr int DEFAULT_HASH_MB = 64;
constexpr uint64_t ENTRY_BYTES = sizeof(HashEntry);

inline int entryBound(const HashEntry& e) { return e.flags & 3; }
inline int entryAge(const HashEntry& e) { return (e.flags >> 2) & 3; }
inline bool entryIsEmpty(const HashEntry& e) { return e.lock == 0 && e.depth == 0; }

class TranspositionTable {
 public:
  static constexpr uint32_t bucketSize = 4;

  TranspositionTable();
  ~TranspositionTable();
  TranspositionTable(const TranspositionTable&) = delete;
  TranspositionTable& operator=(const TranspositionTable&) = delete;

  // Both build the new table before they let the old one go: a size outside
  // 0..MAX_HASH_MB or a failed allocation returns false and keeps the old table.
  bool allocate(int64_t megabytes);
  bool resize(int64_t megabytes);
  void clear();
  HashEntry* probe(uint32_t keyLow, uint32_t lock);
  // salt picks the victim in a bucket where every entry is deeper and newer
  HashEntry* store(uint32_t keyLow, uint32_t lock, int score, Move move, int depth, int bound, int age,
                   uint32_t salt);

  HashEntry* bucket(uint32_t keyLow) { return entries + uint64_t(keyLow & bucketMask) * bucketSize; }
  // a 48-byte bucket may straddle two cache lines: ask for both, so the
  // probe at the child finds them loaded
  void prefetch(uint32_t keyLow) {
    const char* first = reinterpret_cast<const char*>(bucket(keyLow));
    __builtin_prefetch(first);
    __builtin_prefetch(first + sizeof(HashEntry) * bucketSize - 1);
  }

  // all buckets in one block, bucket i at entries[i * bucketSize]
  HashEntry* entries = nullptr;
  uint32_t bucketCount = 0;
  uint32_t bucketMask = 0;
  uint64_t usedBytes = 0;

 private:
  // nothing stored since the block was zeroed: clearing it again is free.
  // The block comes zeroed from calloc, so a table nobody searched with is
  // never touched, and start-up does not page in the default 64 MB.
  bool pristine = false;
  void release();
  void useSpareBucket();
  // the single bucket the table falls back to when nothing else can be had
  HashEntry spare[bucketSize];
};

extern TranspositionTable transTable;

// buckets a table of this size holds (0 <= megabytes <= MAX_HASH_MB), 64-bit arithmetic
uint32_t bucketCountFor(int64_t megabytes);
// the resize the Hash option and the memory command ask for; false leaves the table as it was
bool resizeHashTable(int64_t megabytes);
