// The transposition table on its own: sizing, refused resizes, the fill
// count and the replacement rule within one bucket.
#include "hash/transtable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks bucket counts, entry placement, and wiping by clears and resizes through the table's own
// calls. The sizing tests share the global transTable and put it back to 64 MB, because one of
// them expects to find that size. The later tests build private tables, mostly of a single bucket,
// so that the low key bits cannot spread entries and slots can be read by index. Expected counts
// follow 16384 buckets per megabyte, rounded down to a power of two: 100 MB gives 1638400, hence 1
// << 20.
TEST(TransTableSizing, BucketCountFollowsMegabytes) {
  struct Case {
    int64_t megabytes;
    uint32_t buckets;
  } cases[] = {{0, 1},          {1, 16384},       {64, 1u << 20},   {100, 1u << 20},
               {128, 1u << 21}, {2048, 1u << 25}, {65536, 1u << 30}};
  for (const Case& c : cases) EXPECT_EQ(bucketCountFor(c.megabytes), c.buckets) << c.megabytes << " MB";
}

TEST(TransTableSizing, StartsWithSixtyFourMegabytes) {
  EXPECT_EQ(transTable.bucketCount, 1u << 20);
  // With a power of two as the count, the mask keeps just the low key bits as the bucket index.
  EXPECT_EQ(transTable.bucketMask, (1u << 20) - 1);
}

// A size outside 0..MAX_HASH_MB used to wrap in 32-bit arithmetic (-1 asked
// for gigabytes) and lost the old table on failure.
TEST(TransTableSizing, OutOfRangeResizeKeepsTheTable) {
  ASSERT_TRUE(resizeHashTable(64));
  transTable.store(0x1234, 0xCAFE, 77, 0, 5, BOUND_EXACT, 0, 0);
  // Cut to 32 bits, 1 << 40 would become 0, a valid size, and INT64_MAX would become -1, so the
  // range has to be checked on the full 64-bit value.
  for (int64_t megabytes : {int64_t(-1), int64_t(MAX_HASH_MB) + 1, int64_t(1) << 40, INT64_MAX}) {
    EXPECT_FALSE(resizeHashTable(megabytes)) << megabytes;
    EXPECT_EQ(transTable.bucketCount, 1u << 20) << megabytes;
    // Finding the old entry shows that the refusal came before the table was freed or emptied; the
    // bucket count alone would not.
    const std::optional<HashEntry> e = transTable.probe(0x1234, 0xCAFE);
    ASSERT_TRUE(e) << megabytes;
    EXPECT_EQ(e->score, 77);
  }
  // The table is global, so the entry stored here must not reach a later test.
  transTable.clear();
}

TEST(TransTableSizing, ZeroMegabytesIsOneWorkingBucket) {
  ASSERT_TRUE(resizeHashTable(0));
  EXPECT_EQ(transTable.bucketCount, 1u);
  EXPECT_EQ(transTable.bucketMask, 0u);
  // The mask is 0, so even the highest key lands in bucket 0, and the probe with key 0 finds it by
  // its lock 9.
  transTable.store(0xFFFFFFFF, 9, 1, 0, 1, BOUND_EXACT, 0, 0);
  EXPECT_TRUE(transTable.probe(0x0, 9));  // every key shares the one bucket
  ASSERT_TRUE(resizeHashTable(1));
  EXPECT_EQ(transTable.bucketCount, 16384u);
  EXPECT_FALSE(transTable.probe(0x0, 9));  // a resize starts empty
  // Later users of the global table expect 64 MB again.
  ASSERT_TRUE(resizeHashTable(64));
  EXPECT_EQ(transTable.bucketCount, 1u << 20);
}

// One bucket, so that every store lands in the same four entries.
class OneBucket : public ::testing::Test {
 protected:
  // A request for 0 MB yields one bucket of four entries. The table belongs to the fixture, so the
  // global one stays untouched.
  void SetUp() override {
    table = std::make_unique<TranspositionTable>();
    ASSERT_TRUE(table->allocate(0));
  }
  HashEntry entry(int i) { return table->entryAt(uint64_t(i)); }
  // Needs an empty table: the four stores then take slots 0 to 3 in order, and slot i holds lock
  // 100 + i and score i. The tests name slots by relying on this.
  void fill(const int (&depths)[4], int age) {
    for (int i = 0; i < 4; i++) table->store(0, uint32_t(100 + i), i, 0, depths[i], BOUND_EXACT, age, 0);
  }
  std::unique_ptr<TranspositionTable> table;
};

TEST_F(OneBucket, UsedBytesCountsStoresIntoEmptyEntries) {
  EXPECT_EQ(table->usedBytes(), 0u);
  table->store(0, 1, 0, 0, 3, BOUND_EXACT, 0, 0);
  table->store(0, 2, 0, 0, 3, BOUND_EXACT, 0, 0);
  // Two entries of 12 bytes each; the full bucket below comes to 48.
  EXPECT_EQ(table->usedBytes(), 24u);
  table->store(0, 2, 5, 0, 4, BOUND_LOWER, 0, 0);  // same lock: overwritten in place
  EXPECT_EQ(table->usedBytes(), 24u);
  table->store(0, 3, 0, 0, 3, BOUND_EXACT, 0, 0);
  table->store(0, 4, 0, 0, 3, BOUND_EXACT, 0, 0);
  table->store(0, 5, 0, 0, 9, BOUND_EXACT, 0, 0);  // full bucket: replaces, adds nothing
  EXPECT_EQ(table->usedBytes(), 48u);
  table->clear();
  EXPECT_EQ(table->usedBytes(), 0u);
  EXPECT_FALSE(table->probe(0, 2));
}

TEST_F(OneBucket, StoreWritesEveryField) {
  Move m = encodeMove(E4, 12, FLAG_CAPTURE);
  table->store(0, 0xABCDEF01, -345, m, 7, BOUND_UPPER, 2, 0);
  const std::optional<HashEntry> e = table->probe(0, 0xABCDEF01);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->score, -345);
  EXPECT_EQ(Move(e->move), m);
  EXPECT_EQ(e->depth, 7);
  EXPECT_EQ(entryBound(*e), BOUND_UPPER);
  EXPECT_EQ(entryAge(*e), 2);
  // Bound and age leave the upper four flag bits at zero.
  EXPECT_EQ(e->flags & 0xF0, 0);
}

// A matching lock wins over any comparison of depths, here depth 1 over depth 4; otherwise one
// position could fill two slots with different results.
TEST_F(OneBucket, SameLockOverwritesTheFirstMatch) {
  fill({4, 4, 4, 4}, 0);
  table->store(0, 102, 55, 0, 1, BOUND_LOWER, 0, 0);  // shallower, but the same position
  EXPECT_EQ(entry(2).lock, 102u);
  EXPECT_EQ(entry(2).score, 55);
  EXPECT_EQ(entry(2).depth, 1);
}

// The expected slots agree with comparing depth plus age, where a stored age above the new one
// counts 3 less. In the last case the stored 6 at age 2 counts 6 - 1 = 5, below the new 5 + 1 = 6,
// so slot 0 goes. The first slot that loses is taken, not the shallowest: depths 6, 3, 2, 8
// against 4 give slot 1.
TEST_F(OneBucket, ReplacementByDepthAndAge) {
  struct Case {
    const char* what;
    int depths[4];
    int storedAge;
    int newDepth;
    int newAge;
    int replaced;  // -1: the entry the key and the salt pick
  } cases[] = {
      {"deeper replaces the first shallower", {6, 3, 2, 8}, 0, 4, 0, 1},
      {"equal depth, same age: no depth victim", {5, 5, 5, 5}, 1, 5, 1, -1},
      {"shallower everywhere: no depth victim", {6, 7, 8, 9}, 0, 5, 0, -1},
      {"an older age loses at equal depth", {5, 5, 5, 5}, 0, 5, 1, 0},
      {"age 3 seen at age 0 counts as 0", {5, 5, 5, 5}, 3, 5, 0, -1},
      {"age 3 seen at age 0 loses to a deeper store", {5, 5, 5, 5}, 3, 6, 0, 0},
      {"age 2 seen at age 1 counts as -1", {6, 6, 6, 6}, 2, 5, 1, 0},
  };
  for (const Case& c : cases) {
    // The key ends in binary 10, so the three salts pick slots 2, 3 and 1 when no slot loses by
    // depth. Where one does, the salt must make no difference.
    for (uint64_t salt : {uint64_t(0), uint64_t(5), uint64_t(0x12345677)}) {
      table->clear();
      fill(c.depths, c.storedAge);
      const uint32_t key = 0x0F0F0F0E;
      // Lock 999 is none of the filled 100 to 103, so the store cannot take the same-lock path.
      table->store(key, 999, 0, 0, c.newDepth, BOUND_EXACT, c.newAge, uint32_t(salt));
      int expected = c.replaced >= 0 ? c.replaced : int((key ^ uint32_t(salt)) & 3);
      // Looks at all four slots, so a store that wrote a second one would fail too.
      for (int i = 0; i < 4; i++)
        EXPECT_EQ(entry(i).lock == 999, i == expected) << c.what << ", salt " << salt << ", entry " << i;
    }
  }
}

// All entries sit under key 0, so the lock alone tells them apart.
TEST_F(OneBucket, ProbeFindsOnlyTheMatchingLock) {
  fill({1, 2, 3, 4}, 0);
  const std::optional<HashEntry> found = table->probe(0, 103);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->depth, entry(3).depth);
  EXPECT_EQ(found->score, 3);
  EXPECT_FALSE(table->probe(0, 104));
}

// clear() skips the zeroing while nothing was stored; a store in between,
// even after a skipped clear, must make the next one zero every entry
TEST(TransTableClear, EveryStoreIsWipedByTheNextClear) {
  auto table = std::make_unique<TranspositionTable>();
  ASSERT_TRUE(table->allocate(1));
  // First bucket, one near it and the last, so a clear that stops short is noticed.
  const uint32_t keys[] = {0, 7, table->bucketMask};
  auto expectEmpty = [&](const char* when) {
    // The bucket count is read anew on each call, so the lambda also fits the table after its
    // resize. A failed assertion leaves only the lambda, after one message instead of up to 65536.
    for (uint64_t i = 0; i < uint64_t(table->bucketCount) * table->bucketSize; i++)
      ASSERT_TRUE(entryIsEmpty(table->entryAt(i)) && table->entryAt(i).move == 0) << when << ", entry " << i;
    EXPECT_EQ(table->usedBytes(), 0u) << when;
  };
  expectEmpty("fresh");
  // The second round stores after a clear that had nothing to wipe, which shows that a store marks
  // the table as used again.
  for (int round = 0; round < 2; round++) {
    for (uint32_t k : keys) table->store(k, 5 + k, 1, 77, 3, BOUND_LOWER, 1, 0);
    // Key 7 was stored with lock 5 + 7 = 12; this proves there was something to wipe.
    EXPECT_TRUE(table->probe(keys[1], 12));
    table->clear();
    expectEmpty("after a clear");
    table->clear();
    expectEmpty("after a second clear");
  }
  // Leaves the table used when it is resized; the store after the resize must still be wiped by
  // the following clear.
  table->store(keys[2], 9, 1, 77, 3, BOUND_LOWER, 1, 0);
  ASSERT_TRUE(table->resize(0));
  table->store(0, 9, 1, 77, 3, BOUND_LOWER, 1, 0);
  table->clear();
  expectEmpty("one bucket");
}

}  // namespace
