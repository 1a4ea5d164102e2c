// The table's memory from the system: zeroed, usable to its last byte, on a
// large-page boundary where Linux gives large pages, and given back again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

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
