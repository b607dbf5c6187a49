/*
 * Checks walking a set with OLSetIterator and removing items during the walk, then uses the same
 * walk to see what IntersectWith leaves. The expected orders rest on how values fall into buckets,
 * so the bucket counts given to the sets matter.
 */
#include "ol/collections/OLSetIterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ol/GraphTestClasses.h"
#include "ol/collections/OLIdentitySet.h"
#include "ol/collections/OLSet.h"

namespace ol::test {
namespace {

// The cast to Leaf is unchecked, so the set must hold nothing but Leaf objects.
std::vector<int32_t> WalkedValues(OLSet& set) {
  std::vector<int32_t> values;
  OLSetIterator items(set);
  while (OLCollectable* item = items.Next()) values.push_back(static_cast<Leaf*>(item)->value);
  return values;
}

TEST(OLSetIteratorTest, WalksBucketsInIndexOrderAndRemovesWhereItStands) {
  Leaf nine(9), five(5), fiveAgain(16 + 5), one(1);
  OLSet set(16);
  for (Leaf* leaf : {&nine, &five, &fiveAgain, &one}) set.Insert(leaf);
  // With 16 buckets 21 falls in bucket 5 (21 - 16), behind the 5 inserted before it, and ahead of
  // 9.
  EXPECT_EQ(WalkedValues(set), (std::vector<int32_t>{1, 5, 21, 9}));

  OLSetIterator items(set);
  EXPECT_EQ(items.Current(), nullptr);
  EXPECT_EQ(items.FindNext(&fiveAgain), &fiveAgain);
  EXPECT_EQ(items.RemoveCurrent(), &fiveAgain);
  EXPECT_EQ(items.Current(), &five);  // stepped back to the item before
  EXPECT_EQ(items.Next(), &nine);
  EXPECT_EQ(items.Next(), nullptr);
  EXPECT_EQ(set.Count(), 3u);
  items.Reset();
  EXPECT_EQ(items.Next(), &one);
  // The search goes on from the current item 1, passes over 5 and takes out 9.
  EXPECT_EQ(items.RemoveNext(&nine), &nine);
  EXPECT_EQ(WalkedValues(set), (std::vector<int32_t>{1, 5}));
  EXPECT_EQ(set.Count(), 2u);
}

TEST(OLSetIteratorTest, WalksAnIdentitySetHoldingEqualObjects) {
  Leaf a(1), equal(1);
  OLIdentitySet set;
  set.Insert(&a);
  set.Insert(&equal);
  EXPECT_EQ(WalkedValues(set), (std::vector<int32_t>{1, 1}));
}

TEST(OLSetIteratorTest, IntersectWithRemovesNeighboursInOneBucket) {
  // Two buckets: 0 2 4 6 8 and 1 3 5 7 9, each losing a run of neighbours.
  std::vector<std::unique_ptr<Leaf>> leaves;
  OLSet set(2), other;
  for (int32_t i = 0; i < 10; ++i) set.Insert(leaves.emplace_back(std::make_unique<Leaf>(i)).get());
  // These are new objects, so items must match by value, not by address; 100 matches nothing in
  // the set.
  for (int32_t i : {0, 6, 1, 9, 100}) other.Insert(leaves.emplace_back(std::make_unique<Leaf>(i)).get());
  set.IntersectWith(other);
  std::vector<int32_t> values = WalkedValues(set);
  // The walk goes bucket by bucket, so the values are sorted before they are compared.
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<int32_t>{0, 1, 6, 9}));
  EXPECT_EQ(set.Count(), 4u);
}

}  // namespace
}  // namespace ol::test
