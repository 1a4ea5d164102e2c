// The transposition table: one block of buckets, sizing in megabytes of
// 1,000,000 bytes, probing by lock and replacement by depth and age.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "types.h"

// an entry as the search sees it: a copy, taken whole at the probe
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

// An entry as the table holds it, shared by every search thread: three
// words read and written without a lock. The first is the lock XOR the two
// others, so an entry that two threads wrote at once fails the lock test
// instead of passing another position's data off as its own.
struct HashSlot {
  std::atomic<uint32_t> check;
  std::atomic<uint32_t> data;  // score, depth, flags
  std::atomic<uint32_t> move;
};
static_assert(sizeof(HashSlot) == 12, "a stored entry is 12 bytes");

constexpr int BOUND_EXACT = 1, BOUND_UPPER = 2, BOUND_LOWER = 3;
// 64 GB on a 64-bit build (2^30 buckets, a quarter of what the 32-bit bucket
// index reaches); a 32-bit process has no more than a few GB to address
constexpr int MAX_HASH_MB = sizeof(void*) >= 8 ? 65536 : 2048;
constexpr int DEFAULT_HASH_MB = 64;
constexpr uint64_t ENTRY_BYTES = sizeof(HashSlot);

inline int entryBound(const HashEntry& e) { return e.flags & 3; }
inline int entryAge(const HashEntry& e) { return (e.flags >> 2) & 3; }
inline bool entryIsEmpty(const HashEntry& e) { return e.lock == 0 && e.depth == 0; }

// the slot's words as one entry; a torn slot decodes to a lock nobody asks for
inline HashEntry readSlot(const HashSlot& s) {
  const uint32_t check = s.check.load(std::memory_order_relaxed);
  const uint32_t data = s.data.load(std::memory_order_relaxed);
  const uint32_t move = s.move.load(std::memory_order_relaxed);
  return {check ^ data ^ move, int16_t(data & 0xFFFF), move, uint8_t(data >> 16), uint8_t(data >> 24)};
}

class TranspositionTable {
 public:
  static constexpr uint32_t bucketSize = 4;

  TranspositionTable();
  ~TranspositionTable();
  TranspositionTable(const TranspositionTable&) = delete;
  TranspositionTable& operator=(const TranspositionTable&) = delete;

  // Both get the new table's memory before they let the old one go: a size
  // outside 0..MAX_HASH_MB, one past the machine's memory or a failed
  // allocation returns false and keeps the old table. The new table is in
  // memory when they return (every page faulted in), so that no search pays
  // for that; a resize to the size the table has only empties it. They and
  // clear() run only while no search does.
  bool allocate(int64_t megabytes);
  bool resize(int64_t megabytes);
  void clear();
  // how many threads fault in and clear the table: the search's count, set
  // by the front end with it, so that the threads that will use the table
  // prepare it, whichever of the two options came first
  void setClearThreads(int count);
  // a copy of the entry with this lock in the key's bucket
  std::optional<HashEntry> probe(uint32_t keyLow, uint32_t lock) const;
  // salt picks the victim in a bucket where every entry is deeper and newer;
  // filler names the searching thread, whose fill count grows
  void store(uint32_t keyLow, uint32_t lock, int score, Move move, int depth, int bound, int age,
             uint32_t salt, int filler = 0);

  HashSlot* bucket(uint32_t keyLow) const { return slots + std::size_t(keyLow & bucketMask) * bucketSize; }
  HashEntry entryAt(uint64_t index) const { return readSlot(slots[index]); }
  // a 48-byte bucket may straddle two cache lines: ask for both, so the
  // probe at the child finds them loaded
  void prefetch(uint32_t keyLow) const {
    const char* first = reinterpret_cast<const char*>(bucket(keyLow));
    __builtin_prefetch(first);
    __builtin_prefetch(first + sizeof(HashSlot) * bucketSize - 1);
  }
  uint64_t usedBytes() const;

  // all buckets in one block, bucket i at slots[i * bucketSize]
  HashSlot* slots = nullptr;
  uint32_t bucketCount = 0;
  uint32_t bucketMask = 0;

 private:
  void release();
  void useSpareBucket();
  uint64_t blockBytes() const { return uint64_t(bucketCount) * bucketSize * ENTRY_BYTES; }
  // fresh: the block is the system's, zero but maybe not yet backed by
  // memory, and gets a byte written in every page; else every byte is zeroed
  void prepareBlock(bool fresh);
  // The bookkeeping sits on a cache line of its own, away from the fields
  // every probe reads, and is written only when it changes.
  // used: the bytes of the entries filled since the last clear, counted
  // apart by each thread (its filler number) on a line of its own, so that
  // threads filling an empty table do not fight over one counter.
  // pristine: nothing stored since the block was zeroed, so clearing it
  // again is free. The block comes zeroed from the system, so making a
  // table only faults its pages in, and a table nobody searched with is
  // never zeroed again.
  struct alignas(64) FillCount {
    std::atomic<uint64_t> bytes{0};
  };
  static constexpr int fillCounts = 16;
  FillCount used[fillCounts];
  alignas(64) std::atomic<bool> pristine{false};
  // the search thread clears the table at a search's end (a Clear Hash sent
  // during it) while the input thread may be setting this
  std::atomic<int> clearThreads{1};
  // the single bucket the table falls back to when nothing else can be had
  alignas(64) HashSlot spare[bucketSize];
};

extern TranspositionTable transTable;

// buckets a table of this size holds (0 <= megabytes <= MAX_HASH_MB), 64-bit arithmetic
uint32_t bucketCountFor(int64_t megabytes);
// the resize the Hash option and the memory command ask for; false leaves the table as it was
bool resizeHashTable(int64_t megabytes);
