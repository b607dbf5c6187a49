/*
 * Pins down the exact results of small library services: the block pool, buffer growth, bit
 * operations, binary search and the version number. Most tests call one function with fixed inputs
 * and compare the answers at the edges of its range. The pool's cache outlives a single test, so
 * the pool tests empty it at their start and end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ol/collections/OLBinarySearch.h"
#include "ol/collections/OLBitOperations.h"
#include "ol/memory/OLBufferGrowth.h"
#include "ol/OLLibraryVersion.h"
#include "ol/memory/OLSmallBlockPool.h"
#include "ErrorRecorder.h"

namespace {

TEST(OLSmallBlockPool, CachesFiveBlocksPerSizeAndHandsThemBackNewestFirst) {
  // Starts from an empty cache, since blocks cached earlier would change which addresses come
  // back.
  OLSmallBlockPool::ReleaseAll();
  std::vector<void*> blocks;
  for (int i = 0; i < 6; ++i) blocks.push_back(OLSmallBlockPool::Allocate(3));
  // Blocks 0 to 4 fill the cache, so the allocations below must return 4, 3, 2, 1 and 0 in that
  // order.
  for (void* block : blocks) OLSmallBlockPool::Free(block, 3);  // the sixth goes to the heap

  // 3 and 4 bytes share one size class.
  for (int i = 4; i >= 0; --i) EXPECT_EQ(OLSmallBlockPool::Allocate(4), blocks[i]) << i;
  // All five cached blocks are in use again, so this one must be a different address.
  void* fresh = OLSmallBlockPool::Allocate(4);
  EXPECT_EQ(std::find(blocks.begin(), blocks.begin() + 5, fresh), blocks.begin() + 5);

  for (int i = 0; i < 5; ++i) OLSmallBlockPool::Free(blocks[i], 4);
  OLSmallBlockPool::Free(fresh, 4);
  OLSmallBlockPool::ReleaseAll();
  void* afterRelease = OLSmallBlockPool::Allocate(4);
  EXPECT_NE(afterRelease, blocks[0]);  // the cache is empty again
  OLSmallBlockPool::Free(afterRelease, 4);
  OLSmallBlockPool::ReleaseAll();
}

TEST(OLSmallBlockPool, SizesOutsideTheClassesUseTheHeap) {
  OLSmallBlockPool::ReleaseAll();
  void* big = OLSmallBlockPool::Allocate(11);
  OLSmallBlockPool::Free(big, 11);
  // A request for zero bytes still gives a pointer, which is freed with the same size. Freeing
  // null is accepted too.
  void* none = OLSmallBlockPool::Allocate(0);
  ASSERT_NE(none, nullptr);
  OLSmallBlockPool::Free(none, 0);
  OLSmallBlockPool::Free(nullptr, 2);
  void* small = OLSmallBlockPool::Allocate(2);
  EXPECT_NE(small, nullptr);
  OLSmallBlockPool::Free(small, 2);
  OLSmallBlockPool::ReleaseAll();
}

TEST(OLBufferGrowth, StartsAt16ThenDoublesThenApproachesTheByteLimit) {
  struct Case {
    // n is the current capacity in elements, size the bytes per element and expected the new
    // capacity.
    uint32_t n, size, expected;
  } cases[] = {
      {0, 1, 16},
      {15, 4, 16},
      {16, 1, 32},
      {1000, 4, 2000},
      {0x7FFFFFFF, 1, 0xFFFFFFFE},                           // product exactly 0x7FFFFFFF
      {0x20000000, 4, 0xFFFFFFFF / 8 + 0x10000000},          // product 0x80000000
      {0xFFFFFFFC, 1, 0xFFFFFFFF / 2 + 0x7FFFFFFE},          // product 0xFFFFFFFC
      {0x3FFFFFFE, 4, 0x3FFFFFFF},  // half-way rounds down to n: the most that fit instead
  };
  // Doubling holds up to a product of 0x7FFFFFFF bytes. Beyond it the result lies half-way between
  // n and the largest capacity that fits: for 0x20000000 elements of 4 bytes the largest is
  // 0x3FFFFFFF, so the answer is 0x2FFFFFFF.
  for (const Case& c : cases) {
    EXPECT_EQ(OLBufferGrowth(c.n, c.size), c.expected) << c.n << " x " << c.size;
  }
}

TEST(OLBufferGrowth, RaisesOverflowWhenNoLargerCapacityFits) {
  // The recorder's handler returns, so the calls below carry on after the error and give back n
  // unchanged.
  ol::test::ErrorRecorder recorder;
  EXPECT_EQ(OLBufferGrowth(0xFFFFFFFD, 1), 0xFFFFFFFDu);
  EXPECT_EQ(OLBufferGrowth(0x40000000, 4), 0x40000000u);  // product beyond 32 bits
  EXPECT_EQ(OLBufferGrowth(0x3FFFFFFF, 4), 0x3FFFFFFFu);  // 0xFFFFFFFC bytes, nothing larger fits
  const auto& errors = ol::test::ErrorRecorder::Errors();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_TRUE(errors[0].isIndexError);
  EXPECT_EQ(errors[0].text,
            "[OVFLOW] Overflow error -> \"Buffer may not resize larger than\" <- (4294967295 max "
            "characters)");
}

TEST(OLBitOperations, FirstSetAndClearBitLookOnlyWithinTheCount) {
  // Bits count from the lowest bit of the first byte, so 0x04 in the second byte is bit 8 + 2 =
  // 10. A count of 10 covers bits 0 to 9 and misses it, while 11 finds it.
  const uint8_t low[] = {0x00, 0x04};
  const uint8_t full[] = {0xFF, 0x07};
  const uint8_t upperOfPair[] = {0x02};
  EXPECT_EQ(OLFirstSetBit(low, 16), 10);
  EXPECT_EQ(OLFirstSetBit(low, 10), -1);
  EXPECT_EQ(OLFirstSetBit(low, 11), 10);
  EXPECT_EQ(OLFirstSetBit(upperOfPair, 8), 1);
  EXPECT_EQ(OLFirstSetBit(low, 0), -1);
  EXPECT_EQ(OLFirstClearBit(full, 16), 11);
  EXPECT_EQ(OLFirstClearBit(full, 11), -1);
  EXPECT_EQ(OLFirstClearBit(low, 3), 0);
}

TEST(OLBitOperations, CombineBytesUpToTheLength) {
  uint8_t orBytes[] = {0x0F, 0x00, 0xAA};
  uint8_t xorBytes[] = {0x0F, 0xFF, 0xAA};
  uint8_t andBytes[] = {0x0F, 0xFF, 0xAA};
  const uint8_t source[] = {0xF0, 0x0F, 0x55};
  // The length is 2 although the arrays hold three bytes, so the last byte must stay 0xAA in all
  // three results.
  OLBytesOr(orBytes, source, 2);
  OLBytesXor(xorBytes, source, 2);
  OLBytesAnd(andBytes, source, 2);
  EXPECT_EQ(std::vector<uint8_t>(orBytes, orBytes + 3), (std::vector<uint8_t>{0xFF, 0x0F, 0xAA}));
  EXPECT_EQ(std::vector<uint8_t>(xorBytes, xorBytes + 3), (std::vector<uint8_t>{0xFF, 0xF0, 0xAA}));
  EXPECT_EQ(std::vector<uint8_t>(andBytes, andBytes + 3), (std::vector<uint8_t>{0x00, 0x0F, 0xAA}));
}

TEST(OLBitOperations, TriangleMasksSetColumnsBelowTheRow) {
  // Four rows of four bytes, stored row after row. The entry at row * 4 + column is 0xFF when the
  // column is less than the row, so row 2 is FF FF 00 00.
  uint8_t table[16];
  OLTriangleMasks(table);
  const uint8_t expected[16] = {0,    0,    0,    0,  //
                                0xFF, 0,    0,    0,  //
                                0xFF, 0xFF, 0,    0,  //
                                0xFF, 0xFF, 0xFF, 0};
  EXPECT_TRUE(std::equal(table, table + 16, expected));
}

// Takes the array element first and the key second. Comparing twice gives -1, 0 or 1 without the
// overflow a subtraction could cause.
int CompareInts(const void* element, const void* key) {
  int a = *static_cast<const int*>(element);
  int b = *static_cast<const int*>(key);
  return (a > b) - (a < b);
}

TEST(OLBinarySearch, FindsKeysAndReportsWhereTheSearchEnded) {
  const int values[] = {10, 20, 30, 40, 50};
  struct Case {
    int key;
    bool found;
    // On a miss this is where the search stopped, not an insertion point: 25 stops at 20 below it,
    // 45 at 50 above it, and 60 at the last element.
    uint32_t index;
  } cases[] = {{10, true, 0}, {20, true, 1}, {30, true, 2}, {40, true, 3}, {50, true, 4},
               {5, false, 0}, {25, false, 1}, {45, false, 4}, {60, false, 4}};
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a search that fails to set the index is noticed.
    uint32_t index = 99;
    EXPECT_EQ(OLBinarySearch(&c.key, values, 5, sizeof(int), &CompareInts, &index), c.found)
        << c.key;
    EXPECT_EQ(index, c.index) << c.key;
  }
  uint32_t index = 99;
  int key = 10;
  // With no elements the search misses and still sets the index, to 0.
  EXPECT_FALSE(OLBinarySearch(&key, values, 0, sizeof(int), &CompareInts, &index));
  EXPECT_EQ(index, 0u);
}

TEST(OLLibraryVersion, Is0x700) { EXPECT_EQ(OLLibraryVersion(), 0x700u); }

}  // namespace
