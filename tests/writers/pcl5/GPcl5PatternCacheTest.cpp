// The PCL 5 writer's pattern books: grey patterns made from a dither matrix with the range
// of levels that share their bits, finding them again by level, and entries handed out in
// turn and wrapping after 256.

#include "writers/pcl5/GPcl5PatternCache.h"

#include <gtest/gtest.h>

#include <vector>

#include "writers/raster/GDitherMatrix.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(GPcl5PatternCache, AGreyPatternSetsTheBitsBelowTheirThresholdAndKnowsItsLevelRange) {
  const uint8_t thresholds[] = {10, 200, 100, 50, 150, 255};
  const GDitherMatrix matrix(3, 2, thresholds, 600);
  const GPcl5PatternCache::GreyPattern pattern = GPcl5PatternCache::MakeGreyPattern(matrix, 100);
  EXPECT_EQ(pattern.width, 3);
  EXPECT_EQ(pattern.height, 2);
  EXPECT_EQ(pattern.rows, (Bytes{0x40, 0x60}));
  EXPECT_EQ(pattern.lowLevel, 100);   // the largest threshold not above the level
  EXPECT_EQ(pattern.highLevel, 150);  // the smallest above it
  // Every level of the range gives the same bits, the next one does not.
  EXPECT_EQ(GPcl5PatternCache::MakeGreyPattern(matrix, 149).rows, pattern.rows);
  EXPECT_NE(GPcl5PatternCache::MakeGreyPattern(matrix, 150).rows, pattern.rows);
  EXPECT_NE(GPcl5PatternCache::MakeGreyPattern(matrix, 99).rows, pattern.rows);
}

TEST(GPcl5PatternCache, RowsArePaddedToWholeBytes) {
  std::vector<uint8_t> thresholds(9 * 2, 255);
  const GDitherMatrix matrix(9, 2, thresholds, 300);
  const GPcl5PatternCache::GreyPattern black = GPcl5PatternCache::MakeGreyPattern(matrix, 0);
  EXPECT_EQ(black.rows, (Bytes{0xFF, 0x80, 0xFF, 0x80}));
  EXPECT_EQ(black.lowLevel, 0);
  EXPECT_EQ(black.highLevel, 255);
}

TEST(GPcl5PatternCache, FindsGreyEntriesByLevelOnly) {
  GPcl5PatternCache cache;
  uint16_t index = 99;
  EXPECT_FALSE(cache.Find(100, index));
  const uint16_t paint = cache.Allocate();
  cache.Store(paint, {GPcl5PatternCache::kPaintPattern, 1, 0, 255, 0});
  const uint16_t grey = cache.Allocate();
  cache.Store(grey, {GPcl5PatternCache::kGreyPattern, 2, 100, 150, 0});
  EXPECT_FALSE(cache.Find(99, index));
  ASSERT_TRUE(cache.Find(100, index));
  EXPECT_EQ(index, grey);
  ASSERT_TRUE(cache.Find(149, index));
  EXPECT_FALSE(cache.Find(150, index));
  // Printer ids are one above the entries.
  EXPECT_EQ(cache.ObjectTypeOf(paint + 1), 1);
  EXPECT_EQ(cache.ObjectTypeOf(grey + 1), 2);
  EXPECT_EQ(cache.ObjectTypeOf(0), 0);
  EXPECT_EQ(cache.ObjectTypeOf(3), 0);
}

TEST(GPcl5PatternCache, EntriesWrapAfterTwoHundredFiftySixAndAreClearedWhenReused) {
  GPcl5PatternCache cache;
  for (uint16_t i = 0; i < GPcl5PatternCache::kEntryCount; ++i) {
    ASSERT_EQ(cache.Allocate(), i);
    cache.Store(i, {GPcl5PatternCache::kGreyPattern, 2, static_cast<uint8_t>(i), static_cast<uint8_t>(i + 1), 0});
  }
  EXPECT_EQ(cache.Used(), 256);
  EXPECT_EQ(cache.Allocate(), 0);  // printer id 1 again
  EXPECT_EQ(cache.EntryAt(0).kind, GPcl5PatternCache::kFree);
  EXPECT_EQ(cache.Used(), 256);
  uint16_t index = 0;
  EXPECT_FALSE(cache.Find(0, index));
  ASSERT_TRUE(cache.Find(1, index));
  EXPECT_EQ(index, 1);
}

}  // namespace
