// The table's memory from the system: zeroed, usable to its last byte, on a
// large-page boundary where Linux gives large pages, and given back again;
// the table in memory as soon as it is made, and cleared to its last byte
// on however many threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "hash/transtable.h"
#include "platform.h"

namespace {
constexpr std::size_t MB = std::size_t(1) << 20;

bool allZero(const unsigned char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; i += 4093)
    if (bytes[i] != 0) return false;
  return bytes[size - 1] == 0;
}
}  // namespace

TEST(TableMemory, BlocksComeZeroedAndHoldTheirWholeSize) {
  // below one large page, exactly one, a page and a byte, the default table
  for (std::size_t size : {std::size_t(1), std::size_t(12), MB, 2 * MB, 2 * MB + 1, 64 * MB}) {
    SCOPED_TRACE(size);
    for (int round = 0; round < 2; round++) {  // a block given back and taken again is zero too
      auto* block = static_cast<unsigned char*>(allocateTableMemory(size));
      ASSERT_NE(block, nullptr);
      EXPECT_TRUE(allZero(block, size));
      block[0] = 1;
      block[size / 2] = 2;
      block[size - 1] = 3;
      EXPECT_EQ(block[size - 1], 3);
#if defined(__linux__)
      if (size >= 2 * MB) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (2 * MB), 0u);
      }
#endif
      freeTableMemory(block, size);
    }
  }
}

#if defined(__linux__) && !defined(TARVIK_EMULATED)
TEST(TableMemory, LinuxIsAskedForHugePagesWhereItHasThem) {
  std::string modes;
  std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), modes);
  if (modes.empty()) GTEST_SKIP() << "this kernel has no transparent huge pages";
  void* block = allocateTableMemory(8 * MB);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(tableMemoryIsLarge());
  freeTableMemory(block, 8 * MB);
  void* small = allocateTableMemory(MB);
  EXPECT_FALSE(tableMemoryIsLarge());
  freeTableMemory(small, MB);
}
#endif

TEST(TableMemory, ResizedTableReadsEmptyAtEverySize) {
  TranspositionTable table;
  for (int64_t megabytes : {int64_t(0), int64_t(1), int64_t(3), int64_t(16), int64_t(1)}) {
    SCOPED_TRACE(megabytes);
    ASSERT_TRUE(table.resize(megabytes));
    const std::size_t bytes = std::size_t(table.bucketCount) * TranspositionTable::bucketSize * ENTRY_BYTES;
    EXPECT_TRUE(allZero(reinterpret_cast<const unsigned char*>(table.bucket(0)), bytes));
    EXPECT_EQ(table.usedBytes(), 0u);
    std::memset(static_cast<void*>(table.bucket(0)), 0xff, bytes);  // the next resize must not keep this
  }
}

namespace {
std::size_t tableBytes(const TranspositionTable& table) {
  return std::size_t(table.bucketCount) * TranspositionTable::bucketSize * ENTRY_BYTES;
}
}  // namespace

// A search must not fault in the table's pages: the first searches after a
// large Hash overran their fixed time doing so. Made or resized, on one
// thread or several, the table is resident to its last page.
#if defined(__linux__) && !defined(TARVIK_EMULATED)
TEST(TableMemory, TableIsInMemoryOnceMade) {
  const std::size_t page = memoryPageBytes();
  for (int threads : {1, 3, 4}) {
    for (int64_t megabytes : {int64_t(16), int64_t(40), int64_t(64)}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(megabytes) + " MB");
      TranspositionTable table;
      table.setClearThreads(threads);
      ASSERT_TRUE(table.resize(megabytes));
      const std::size_t bytes = tableBytes(table);
      std::vector<unsigned char> resident((bytes + page - 1) / page);
      ASSERT_EQ(mincore(table.bucket(0), bytes, resident.data()), 0);
      const auto missing =
          std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return !(r & 1); });
      EXPECT_EQ(missing, 0) << "of " << resident.size() << " pages";
    }
  }
}
#endif

// Every thread's piece is zeroed, the pieces' edges and the block's last
// bytes included, whether the pieces divide the block evenly or not; a
// resize to the same size empties the table in place.
TEST(TableMemory, ClearOnSeveralThreadsZeroesEveryByte) {
  for (int threads : {1, 2, 3, 8}) {
    for (int64_t megabytes : {int64_t(1), int64_t(40), int64_t(64)}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(megabytes) + " MB");
      TranspositionTable table;
      table.setClearThreads(threads);
      ASSERT_TRUE(table.resize(megabytes));
      const std::size_t bytes = tableBytes(table);
      auto* block = reinterpret_cast<unsigned char*>(table.bucket(0));
      for (int round = 0; round < 2; round++) {
        std::memset(block, 0xA5, bytes);
        table.store(table.bucketMask, 7, 1, 77, 3, BOUND_LOWER, 1, 0);  // the table was used
        if (round == 0) {
          table.clear();
        } else {
          ASSERT_TRUE(table.resize(megabytes));
          EXPECT_EQ(reinterpret_cast<unsigned char*>(table.bucket(0)), block);
        }
        EXPECT_EQ(std::find_if(block, block + bytes, [](unsigned char b) { return b != 0; }) - block,
                  std::ptrdiff_t(bytes));
        EXPECT_EQ(table.usedBytes(), 0u);
      }
    }
  }
}
