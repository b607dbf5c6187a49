/*
 * Drives OLBTree through insertion, removal, copying, selection and deletion, and checks what it
 * holds, what it returns and how many levels it has. Leaves owns the items while trees get bare
 * pointers, so tests that use both declare Leaves first and the tree is destroyed before its
 * items. ExpectSameAs compares a tree with a std::set put through the same changes, and lookups
 * use a probe, a separate leaf of equal value. Expected heights follow from nodes of 50 to 100
 * items, the root being allowed fewer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "ol/OrderedLeaf.h"
#include "ol/collections/OLBTree.h"

namespace ol::test {
namespace {

// Leaves owned by the test, handed to trees by pointer.
class Leaves {
 public:
  OrderedLeaf* Make(int32_t value) {
    // Growing the vector moves the unique_ptrs, not the leaves, so pointers handed out earlier
    // stay valid.
    owned_.push_back(std::make_unique<OrderedLeaf>(value));
    return owned_.back().get();
  }
  // One leaf per value from `first` to `last`, inserted in that order.
  void InsertRange(OLBTree& tree, int32_t first, int32_t last) {
    int32_t step = first <= last ? 1 : -1;
    for (int32_t v = first;; v += step) {
      tree.Insert(Make(v));
      if (v == last) break;
    }
  }

 private:
  std::vector<std::unique_ptr<OrderedLeaf>> owned_;
};

std::vector<int32_t> TreeValues(const OLBTree& tree) {
  std::vector<int32_t> values;
  // The callback has no captures; the vector travels through the void pointer, and the cast
  // requires that the tree hold only OrderedLeaf items.
  tree.ForEach(
      [](OLCollectable* item, void* out) {
        static_cast<std::vector<int32_t>*>(out)->push_back(static_cast<OrderedLeaf*>(item)->value);
      },
      &values);
  return values;
}

// The tree holds exactly the reference's values, in order, and finds each of them.
void ExpectSameAs(const OLBTree& tree, const std::set<int32_t>& reference) {
  ASSERT_EQ(tree.Count(), reference.size());
  ASSERT_EQ(TreeValues(tree), std::vector<int32_t>(reference.begin(), reference.end()));
  for (int32_t v : reference) {
    OrderedLeaf probe(v);
    OLCollectable* found = tree.Find(&probe);
    ASSERT_NE(found, nullptr) << v;
    ASSERT_EQ(static_cast<OrderedLeaf*>(found)->value, v);
  }
}

// A B-tree of order 50 with n items has at most this many levels.
uint32_t HighestHeightFor(uint32_t n) {
  uint32_t height = 1;
  // `least - 1` is the fewest items a tree one level higher can have: one item in the root and
  // half-full nodes below. That is 101 for two levels and 2 * 51 * 51 - 1 = 5201 for three. The
  // 64-bit product can't wrap before it exceeds a 32-bit n.
  for (uint64_t least = 2 * 51; least - 1 <= n; least *= 51) ++height;
  return height;
}

TEST(OLBTreeTest, OneToHundredFillOneNodeAndTheNextSplitsIntoTwoLevels) {
  Leaves leaves;
  OLBTree tree;
  EXPECT_EQ(tree.Height(), 0u);
  EXPECT_TRUE(tree.IsEmpty());
  leaves.InsertRange(tree, 1, 100);
  EXPECT_EQ(tree.Height(), 1u);
  // A node holds 100 items, so this one splits it into 50, a separator in the root, and 50.
  tree.Insert(leaves.Make(101));
  EXPECT_EQ(tree.Height(), 2u);
  EXPECT_EQ(tree.Count(), 101u);
  std::set<int32_t> reference;
  for (int32_t v = 1; v <= 101; ++v) reference.insert(v);
  ExpectSameAs(tree, reference);
}

TEST(OLBTreeTest, RemovingFromEitherLeafOfTheFirstSplitMergesBackIntoOneNode) {
  // The split leaves 1-50 and 52-101 around 51. Taking 1 or 101 leaves a leaf with 49 items, and
  // 49 + 1 + 50 = 100 fit one node; 51 sits in the root, so its removal draws on a leaf as well.
  for (int32_t removed : {1, 51, 101}) {
    Leaves leaves;
    OLBTree tree;
    leaves.InsertRange(tree, 1, 101);
    OrderedLeaf probe(removed);
    OLCollectable* taken = tree.Remove(&probe);
    ASSERT_NE(taken, nullptr) << removed;
    EXPECT_EQ(static_cast<OrderedLeaf*>(taken)->value, removed);
    EXPECT_EQ(tree.Height(), 1u) << removed;
    std::set<int32_t> reference;
    for (int32_t v = 1; v <= 101; ++v) reference.insert(v);
    reference.erase(removed);
    ExpectSameAs(tree, reference);
  }
}

TEST(OLBTreeTest, LastLeafBorrowsFromAFullerLeftSiblingInsteadOfMerging) {
  Leaves leaves;
  OLBTree tree;
  leaves.InsertRange(tree, 2, 102);  // leaves 2-51 and 53-102 around 52
  tree.Insert(leaves.Make(1));       // the left leaf can now spare one
  OrderedLeaf probe(102);
  // The right leaf falls to 49, but the left has 51, and 51 + 1 + 49 = 101 items are too many for
  // one node. So 51 moves up to the root and 52 down to the right leaf, leaving 50 on each side.
  ASSERT_NE(tree.Remove(&probe), nullptr);
  EXPECT_EQ(tree.Height(), 2u);
  std::set<int32_t> reference;
  for (int32_t v = 1; v <= 101; ++v) reference.insert(v);
  ExpectSameAs(tree, reference);
}

TEST(OLBTreeTest, InsertingAnEqualItemReturnsTheHeldOneAndChangesNothing) {
  Leaves leaves;
  OLBTree tree;
  OrderedLeaf* held = leaves.Make(5);
  EXPECT_EQ(tree.Insert(held), held);
  OrderedLeaf* twin = leaves.Make(5);
  // Getting back a pointer other than the one passed tells the caller that its item was not taken.
  EXPECT_EQ(tree.Insert(twin), held);
  EXPECT_EQ(tree.Count(), 1u);
  EXPECT_EQ(tree.CountEqual(twin), 1u);
  EXPECT_EQ(tree.Find(twin), held);
  EXPECT_EQ(tree.Remove(twin), held);
  EXPECT_EQ(tree.Remove(twin), nullptr);
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_EQ(tree.Height(), 0u);
}

TEST(OLBTreeTest, NullIsRefusedAndNeverFound) {
  Leaves leaves;
  OLBTree tree;
  EXPECT_EQ(tree.Insert(nullptr), nullptr);
  EXPECT_EQ(tree.Count(), 0u);
  tree.Insert(leaves.Make(1));
  EXPECT_EQ(tree.Find(nullptr), nullptr);
  EXPECT_EQ(tree.Remove(nullptr), nullptr);
  EXPECT_EQ(tree.Count(), 1u);
}

TEST(OLBTreeTest, RandomInsertsAndRemovesMatchAStandardSet) {
  std::mt19937 random(1234);
  std::uniform_int_distribution<int32_t> value(0, 699);
  Leaves leaves;
  OLBTree tree;
  std::set<int32_t> reference;
  for (int round = 0; round < 30; ++round) {
    for (int i = 0; i < 200; ++i) {
      int32_t v = value(random);
      OrderedLeaf probe(v);
      if (random() % 3 == 0) {
        OLCollectable* removed = tree.Remove(&probe);
        EXPECT_EQ(removed != nullptr, reference.erase(v) == 1) << v;
      } else {
        OrderedLeaf* item = leaves.Make(v);
        bool isNew = reference.insert(v).second;
        // Insert returns its argument just when the value was new, which is what the set's
        // `second` reports.
        EXPECT_EQ(tree.Insert(item) == item, isNew) << v;
      }
    }
    ExpectSameAs(tree, reference);
    EXPECT_LE(tree.Height(), HighestHeightFor(tree.Count()));
  }
}

// Enough items for three levels, so that removals reach inner nodes: an item found in an
// inner node changes place with its predecessor, and inner nodes borrow and merge.
TEST(OLBTreeTest, ThreeLevelTreeEmptiesInRandomOrderMatchingAStandardSet) {
  // Two levels hold at most 100 + 101 * 100 = 10200 items and four need at least 265301, so 12000
  // give three levels in whatever order they arrive.
  constexpr int32_t kItems = 12000;
  Leaves leaves;
  OLBTree tree;
  std::vector<int32_t> order;
  for (int32_t v = 0; v < kItems; ++v) order.push_back(v);
  std::mt19937 random(99);
  std::shuffle(order.begin(), order.end(), random);
  for (int32_t v : order) tree.Insert(leaves.Make(v));
  EXPECT_EQ(tree.Height(), 3u);
  std::set<int32_t> reference(order.begin(), order.end());
  std::shuffle(order.begin(), order.end(), random);
  for (size_t i = 0; i < order.size(); ++i) {
    OrderedLeaf probe(order[i]);
    OLCollectable* removed = tree.Remove(&probe);
    ASSERT_NE(removed, nullptr) << order[i];
    ASSERT_EQ(static_cast<OrderedLeaf*>(removed)->value, order[i]);
    reference.erase(order[i]);
    if (i % 1500 == 0) ExpectSameAs(tree, reference);
  }
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_EQ(tree.Height(), 0u);
}

TEST(OLBTreeTest, SortedInsertionInEitherDirectionIteratesAscending) {
  for (bool ascending : {true, false}) {
    Leaves leaves;
    OLBTree tree;
    leaves.InsertRange(tree, ascending ? 1 : 6000, ascending ? 6000 : 1);
    std::vector<int32_t> values = TreeValues(tree);
    ASSERT_EQ(values.size(), 6000u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // Sorted input leaves half-full leaves behind each split, so 6000 items need three levels
    // although two could hold up to 10200.
    EXPECT_EQ(tree.Height(), 3u);
  }
}

TEST(OLBTreeTest, CopiesShareTheItemsAndCompareEqual) {
  Leaves leaves;
  OLBTree tree;
  leaves.InsertRange(tree, 1, 300);
  OLBTree copy(tree);
  EXPECT_EQ(TreeValues(copy), TreeValues(tree));
  OrderedLeaf probe(150);
  EXPECT_EQ(copy.Find(&probe), tree.Find(&probe));
  EXPECT_TRUE(copy.IsEqualTo(&tree));
  copy.Remove(&probe);
  EXPECT_FALSE(copy.IsEqualTo(&tree));
  OLBTree assigned;
  assigned.Insert(leaves.Make(-1));
  assigned = tree;
  EXPECT_TRUE(assigned.IsEqualTo(&tree));
  std::unique_ptr<OLCollectable> clone(tree.CreateCopy());
  EXPECT_EQ(clone->ClassId(), OLBTree::kClassId);
  EXPECT_TRUE(clone->IsEqualTo(&tree));
}

TEST(OLBTreeTest, EqualityNeedsATreeOfTheSameClassAndCount) {
  Leaves leaves;
  OLBTree tree;
  OLBTree other;
  leaves.InsertRange(tree, 1, 3);
  leaves.InsertRange(other, 1, 3);  // equal items, other objects
  EXPECT_TRUE(tree.IsEqualTo(&other));
  other.Insert(leaves.Make(4));
  EXPECT_FALSE(tree.IsEqualTo(&other));
  EXPECT_FALSE(tree.IsEqualTo(nullptr));
  EXPECT_FALSE(tree.IsEqualTo(leaves.Make(1)));
}

TEST(OLBTreeTest, SelectGivesATreeAndClearKeepsTheItemsAlive) {
  int live = LiveObjects();
  {
    // The inner scope ends the leaves' lives before the last count; until then Clear must leave
    // all ten to their owner.
    Leaves leaves;
    OLBTree tree;
    leaves.InsertRange(tree, 1, 10);
    std::unique_ptr<OLCollectableContainer> even(tree.Select(
        [](const OLCollectable* item, const void*) { return static_cast<const OrderedLeaf*>(item)->value % 2 == 0; },
        nullptr));
    EXPECT_EQ(even->ClassId(), OLBTree::kClassId);
    EXPECT_EQ(TreeValues(static_cast<OLBTree&>(*even)), (std::vector<int32_t>{2, 4, 6, 8, 10}));
    tree.Clear();
    EXPECT_EQ(LiveObjects(), live + 10);
  }
  EXPECT_EQ(LiveObjects(), live);
}

TEST(OLBTreeTest, DeleteAllDeletesEveryItemOnce) {
  int live = LiveObjects();
  OLBTree tree;
  // No Leaves here, since DeleteAll frees the items and a second owner would free them again; 250
  // items also spread over several nodes.
  for (int32_t v = 0; v < 250; ++v) tree.Insert(new OrderedLeaf(v));
  EXPECT_EQ(LiveObjects(), live + 250);
  tree.DeleteAll();
  EXPECT_EQ(LiveObjects(), live);
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_EQ(tree.Height(), 0u);
}

}  // namespace
}  // namespace ol::test
