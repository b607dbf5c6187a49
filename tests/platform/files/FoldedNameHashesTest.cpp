#include "platform/files/FoldedNameHashes.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

using plat::FoldedNameHashes;
using Hash = FoldedNameHashes::Hash;

// Every hash of `held` is found as often as it is held (Remove takes them out one by one),
// and none of `absent`.
void ExpectHolds(FoldedNameHashes table, const std::map<Hash, int>& held, const std::vector<Hash>& absent) {
  for (const Hash hash : absent) EXPECT_FALSE(table.Contains(hash)) << hash;
  for (const auto& [hash, count] : held) {
    for (int i = 0; i < count; ++i) {
      EXPECT_TRUE(table.Contains(hash)) << hash << " copy " << i;
      EXPECT_TRUE(table.Remove(hash)) << hash << " copy " << i;
    }
    EXPECT_FALSE(table.Contains(hash)) << hash;
  }
  EXPECT_EQ(table.Size(), 0u);
}

TEST(FoldedNameHashesTest, HashesSharingAHomeSlotOrHeldTwiceAreEachFoundAndRemovedOneAtATime) {
  FoldedNameHashes table;
  EXPECT_FALSE(table.Contains(5));
  EXPECT_FALSE(table.Remove(5));
  // Every hash below has the same home slot in a table of 16 slots; 0 is a hash too.
  for (const Hash hash : {5u, 21u, 37u, 21u, 0u, 16u}) table.Add(hash);
  ASSERT_EQ(table.Capacity(), 16u);
  EXPECT_EQ(table.Size(), 6u);
  ExpectHolds(table, {{5, 1}, {21, 2}, {37, 1}, {0, 1}, {16, 1}}, {53, 6, 32});
}

TEST(FoldedNameHashesTest, RemovingFromTheMiddleOfARunKeepsTheEntriesAfterItFindable) {
  // Runs that wrap past the last slot and meet each other; each removal order leaves the
  // rest findable.
  const std::vector<Hash> hashes = {14, 30, 46, 15, 31, 0, 16, 17, 2, 13, 29};
  for (size_t removed = 0; removed < hashes.size(); ++removed) {
    FoldedNameHashes table;
    for (const Hash hash : hashes) table.Add(hash);
    ASSERT_EQ(table.Capacity(), 16u);
    ASSERT_TRUE(table.Remove(hashes[removed]));
    std::map<Hash, int> rest;
    for (size_t i = 0; i < hashes.size(); ++i) {
      if (i != removed) ++rest[hashes[i]];
    }
    ExpectHolds(table, rest, {hashes[removed]});
  }
}

TEST(FoldedNameHashesTest, GrowsAndShrinksWithItsEntriesAndStaysSmallUnderSteadyChurn) {
  FoldedNameHashes table;
  std::mt19937 random(7);
  std::vector<Hash> held;
  for (int i = 0; i < 5000; ++i) {
    held.push_back(static_cast<Hash>(random()));
    table.Add(held.back());
  }
  // At most three slots in four used, at least three in eight after growing: a few bytes
  // an entry.
  EXPECT_EQ(table.Capacity(), 8192u);
  for (const Hash hash : held) ASSERT_TRUE(table.Contains(hash));

  // A spool that makes a file and removes an older one, many times over, keeps its size.
  for (int i = 0; i < 50000; ++i) {
    const size_t oldest = static_cast<size_t>(i) % held.size();
    ASSERT_TRUE(table.Remove(held[oldest]));
    held[oldest] = static_cast<Hash>(random());
    table.Add(held[oldest]);
  }
  EXPECT_EQ(table.Capacity(), 8192u);
  for (const Hash hash : held) ASSERT_TRUE(table.Contains(hash));

  // Emptied, it shrinks as it goes and frees its slots at the end.
  for (size_t i = 0; i < held.size(); ++i) {
    ASSERT_TRUE(table.Remove(held[i]));
    ASSERT_LE(table.Capacity(), std::max<size_t>(16, table.Size() * 16)) << i;
    if (i % 500 == 0) {
      for (size_t j = i + 1; j < held.size(); ++j) ASSERT_TRUE(table.Contains(held[j])) << j;
    }
  }
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.Capacity(), 0u);
  EXPECT_FALSE(table.Contains(held.front()));
}

TEST(FoldedNameHashesTest, NamesFoldedAlikeHashAlike) {
  EXPECT_EQ(FoldedNameHashes::Of(u"PAGE1.TMP"), FoldedNameHashes::Of(std::u16string(u"PAGE1.TMP")));
  EXPECT_NE(FoldedNameHashes::Of(u"PAGE1.TMP"), FoldedNameHashes::Of(u"PAGE2.TMP"));
}

}  // namespace
