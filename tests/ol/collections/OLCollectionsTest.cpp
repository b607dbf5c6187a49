/*
 * Exercises hash tables, sets, singly linked lists and stacks of collectables, their iterators,
 * and the operations they share as containers, such as saving, copying and deleting items. The
 * containers hold bare pointers, so items often live on the stack, and DeleteAll or DeleteGraph is
 * used only where the items were made with new, by a restore or by a deep copy. Returned pointers
 * are compared by address to tell the held object from an equal one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ol/ErrorRecorder.h"
#include "ol/GraphTestClasses.h"
#include "ol/GraphTestMedia.h"
#include "ol/collections/OLHashTable.h"
#include "ol/collections/OLHashTableIterator.h"
#include "ol/collections/OLIdentitySet.h"
#include "ol/collections/OLSet.h"
#include "ol/lists/OLSlistCollectables.h"
#include "ol/lists/OLSlistCollectablesIterator.h"
#include "ol/lists/OLSlistCollectablesStack.h"

namespace ol::test {
namespace {

// Keeps the order of ForEach, so the result also shows how the container iterates; the cast
// requires Leaf items.
std::vector<int32_t> ContainerValues(const OLCollectableContainer& container) {
  std::vector<int32_t> values;
  container.ForEach([](OLCollectable* item, void* out) {
    static_cast<std::vector<int32_t>*>(out)->push_back(static_cast<Leaf*>(item)->value);
  }, &values);
  return values;
}

TEST(OLHashTableTest, ZeroBucketsGivesTwo) { EXPECT_EQ(OLHashTable(0).BucketCount(), 2u); }

TEST(OLHashTableTest, SameObjectTwiceIsTwoEntriesInATableAndOneInASet) {
  Leaf a(1);
  OLHashTable table;
  table.Insert(&a);
  table.Insert(&a);
  EXPECT_EQ(table.Count(), 2u);
  EXPECT_EQ(table.CountEqual(&a), 2u);
  OLSet set;
  EXPECT_EQ(set.Insert(&a), &a);
  Leaf equal(1);
  EXPECT_EQ(set.Insert(&equal), &a);  // the set keeps the first of two equal objects
  EXPECT_EQ(set.Count(), 1u);
  OLIdentitySet identity;
  identity.Insert(&a);
  // An identity set compares addresses, so the equal leaf goes in beside the first.
  EXPECT_EQ(identity.Insert(&equal), &equal);
  EXPECT_EQ(identity.Insert(&a), &a);
  EXPECT_EQ(identity.Count(), 2u);
  EXPECT_EQ(identity.Find(&equal), &equal);
  EXPECT_EQ(identity.Remove(&a), &a);
  EXPECT_EQ(identity.Find(&a), nullptr);
}

TEST(OLHashTableTest, ResizeToZeroChoosesSixteenBelowTwelveItemsElseHalfAsManyMore) {
  // From 12 items on, the count plus half of it is chosen: 12 + 6 = 18, 100 + 50 = 150.
  struct Case {
    int items;
    uint32_t buckets;
  } cases[] = {{11, 16}, {12, 18}, {100, 150}};
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<Leaf>> leaves;
    // Five buckets at first, so the resize has to place the items anew for the lookups below to
    // succeed.
    OLHashTable table(5);
    for (int i = 0; i < c.items; ++i) table.Insert(leaves.emplace_back(std::make_unique<Leaf>(i)).get());
    table.Resize(0);
    EXPECT_EQ(table.BucketCount(), c.buckets) << c.items;
    EXPECT_EQ(table.Count(), static_cast<uint32_t>(c.items));
    for (const auto& leaf : leaves) EXPECT_EQ(table.Find(leaf.get()), leaf.get());
  }
}

TEST(OLHashTableTest, InsertingNeverResizes) {
  std::vector<std::unique_ptr<Leaf>> leaves;
  OLSet set(4);
  for (int i = 0; i < 1000; ++i) set.Insert(leaves.emplace_back(std::make_unique<Leaf>(i)).get());
  EXPECT_EQ(set.BucketCount(), 4u);
  EXPECT_EQ(set.Count(), 1000u);
}

TEST(OLHashTableTest, EqualityComparesHowOftenEachItemOccurs) {
  Leaf a(1), b(2), a2(1), b2(2);
  auto tableOf = [](std::initializer_list<OLCollectable*> items) {
    auto table = std::make_unique<OLHashTable>();
    for (OLCollectable* item : items) table->Insert(item);
    return table;
  };
  // Both tables have three entries and the same two values; only the repeats, 1, 1, 2 against 1,
  // 2, 2, tell them apart. The temporary tables live until the end of the statement.
  EXPECT_FALSE(tableOf({&a, &a, &b})->IsEqualTo(tableOf({&a2, &b2, &b2}).get()));
  EXPECT_TRUE(tableOf({&a, &b, &a})->IsEqualTo(tableOf({&b2, &a2, &a2}).get()));
  OLSet set;
  set.Insert(&a);
  OLHashTable table;
  table.Insert(&a);
  EXPECT_FALSE(table.IsEqualTo(&set));  // another class
}

TEST(OLHashTableTest, IterationVisitsBucketsInIndexOrderEachInInsertionOrder) {
  // With 16 buckets, 5 and 21 fall in bucket 5, 9 and 25 in bucket 9, which gives 5, 21, 9, 25
  // although 9 went in first.
  Leaf nine(9), five(5), fiveAgain(16 + 5), nineAgain(16 + 9);
  OLHashTable table(16);
  for (Leaf* leaf : {&nine, &five, &nineAgain, &fiveAgain}) table.Insert(leaf);
  EXPECT_EQ(ContainerValues(table), (std::vector<int32_t>{5, 21, 9, 25}));
  OLHashTableIterator it(table);
  EXPECT_EQ(it.Current(), nullptr);
  EXPECT_EQ(it.Next(), &five);
  EXPECT_EQ(it.Next(), &fiveAgain);
  // After a removal the iterator goes on with the item that followed the removed one, so 9 is next
  // and none is skipped.
  EXPECT_EQ(it.RemoveCurrent(), &fiveAgain);
  EXPECT_EQ(table.Count(), 3u);
  EXPECT_EQ(it.Next(), &nine);
  EXPECT_EQ(it.RemoveNext(&nineAgain), &nineAgain);
  EXPECT_EQ(table.Count(), 2u);
  EXPECT_EQ(it.Next(), nullptr);
  it.Reset();
  EXPECT_EQ(it.FindNext(&nine), &nine);
}

TEST(OLHashTableTest, SelectOnASetReturnsASet) {
  Leaf a(1), b(2);
  OLSet set;
  set.Insert(&a);
  set.Insert(&b);
  std::unique_ptr<OLCollectableContainer> selected(
      set.Select([](const OLCollectable* item, const void*) { return static_cast<const Leaf*>(item)->value == 2; },
                 nullptr));
  EXPECT_EQ(selected->ClassId(), OLSet::kClassId);
  EXPECT_EQ(ContainerValues(*selected), std::vector<int32_t>{2});
}

TEST(OLHashTableTest, SetAlgebra) {
  Leaf a(1), b(2), c(3);
  OLSet small, large, target;
  small.Insert(&a);
  large.Insert(&a);
  large.Insert(&b);
  EXPECT_TRUE(small.IsSubsetOf(large));
  EXPECT_TRUE(small.IsProperSubsetOf(large));
  EXPECT_FALSE(large.IsSubsetOf(small));
  // This form writes to the target and leaves large as it was; IntersectWith below changes large
  // itself.
  large.IntersectionInto(small, target);
  EXPECT_EQ(ContainerValues(target), std::vector<int32_t>{1});
  large.Insert(&c);
  large.IntersectWith(small);
  EXPECT_EQ(ContainerValues(large), std::vector<int32_t>{1});
}

TEST(OLHashTableTest, RestoredSetHasTheItemsInTheFactorysBucketCount) {
  Leaf a(1), b(70);
  // The tables are made with three buckets, and the 64 expected after the restore shows that the
  // count isn't taken from the saved table.
  for (OLHashTable* table : std::initializer_list<OLHashTable*>{new OLHashTable(3), new OLSet(3), new OLIdentitySet(3)}) {
    table->Insert(&a);
    table->Insert(&b);
    Restored restored = RestoredFrom(Format::kBinary, SavedBytes(Format::kBinary, table));
    auto* copy = dynamic_cast<OLHashTable*>(restored.object);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ClassId(), table->ClassId());
    EXPECT_EQ(copy->BucketCount(), 64u);
    std::vector<int32_t> values = ContainerValues(*copy);
    std::sort(values.begin(), values.end());  // an identity set orders by address
    EXPECT_EQ(values, (std::vector<int32_t>{1, 70}));
    DeleteGraph(copy);
    delete table;
  }
}

TEST(OLSlistCollectablesTest, StackRestoresWithTheTopOnTop) {
  Leaf a(1), b(2), c(3);
  OLSlistCollectablesStack stack;
  stack.Push(&a);
  stack.Push(&b);
  stack.Push(&c);
  // Append is refused on a stack: it returns null and the three items stay as they are.
  EXPECT_EQ(stack.Append(&a), nullptr);
  EXPECT_EQ(ContainerValues(stack), (std::vector<int32_t>{3, 2, 1}));
  auto check = [](OLCollectable* object) {
    auto* copy = dynamic_cast<OLSlistCollectablesStack*>(object);
    ASSERT_NE(copy, nullptr);
    // Items are visited from the top, so a restore that pushed them in the order 3, 2, 1 would end
    // with 1 on top.
    EXPECT_EQ(ContainerValues(*copy), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(static_cast<Leaf*>(copy->Top())->value, 3);
    DeleteGraph(copy);
  };
  for (Format format : {Format::kBinary, Format::kText, Format::kEndian}) check(RestoredFrom(format, SavedBytes(format, &stack)).object);
  check(RestoredFromFile(SavedFileBytes(&stack)).object);
}

TEST(OLSlistCollectablesTest, StackRemovePopsTheTopWhateverTheArgument) {
  Leaf a(1), b(2);
  OLSlistCollectablesStack stack;
  stack.Push(&a);
  stack.Push(&b);
  EXPECT_EQ(stack.Remove(&a), &b);
  EXPECT_EQ(stack.Pop(), &a);
  EXPECT_EQ(stack.Pop(), nullptr);
}

TEST(OLSlistCollectablesTest, IndexedOperationsCheckTheirBounds) {
  ErrorRecorder recorder;
  Leaf a(1), b(2), c(3), d(4);
  OLSlistCollectables list;
  list.Append(&a);
  list.Append(&b);
  list.Append(&c);
  EXPECT_EQ(static_cast<const OLSlistCollectables&>(list).ItemAt(3), nullptr);
  EXPECT_EQ(list.ItemAt(OL_NPOS), nullptr);
  // An insertion index may equal the count, which appends, so 3 is accepted below and 4 is the
  // first refused.
  list.InsertAtIndex(4, &d);
  EXPECT_EQ(ErrorRecorder::Texts(),
            (std::vector<std::string>{"[INDEXERR] Illegal Index (3) for collection or string with 3 elements",
                                      "[NPOSINDEX] The value OL_NPOS cannot be used as an index.",
                                      "[INDEXERR] Illegal Index (4) for collection or string with 3 elements"}));
  list.InsertAtIndex(3, &d);
  list.InsertAfterIndex(0, &d);
  // The list goes from 1, 2, 3 to 1, 2, 3, 4, then 1, 4, 2, 3, 4; replacing index 1 gives 1, 3, 2,
  // 3, 4. Now c is held twice, and Remove takes out the first.
  list.ItemAt(1) = &c;
  EXPECT_EQ(ContainerValues(list), (std::vector<int32_t>{1, 3, 2, 3, 4}));
  EXPECT_EQ(list.IndexOf(&c), 1u);
  Leaf missing(9);
  EXPECT_EQ(list.IndexOf(&missing), OL_NPOS);
  EXPECT_EQ(list.CountEqual(&c), 2u);
  EXPECT_EQ(list.Remove(&c), &c);
  EXPECT_EQ(ContainerValues(list), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(OLSlistCollectablesTest, IteratorFindsRemovesAndResets) {
  Leaf a(1), b(2), c(3);
  OLSlistCollectables list;
  for (Leaf* leaf : {&a, &b, &c}) list.Append(leaf);
  OLSlistCollectablesIterator it(list);
  EXPECT_EQ(it.Current(), nullptr);
  EXPECT_EQ(it.FindNext(&b), &b);
  EXPECT_EQ(it.RemoveCurrent(), &b);
  // Removing b steps the iterator back to a, so Next reaches c instead of passing it over.
  EXPECT_EQ(it.Current(), &a);
  EXPECT_EQ(it.Next(), &c);
  EXPECT_EQ(it.Next(), nullptr);
  it.Reset();
  EXPECT_EQ(it.Next(), &a);
  EXPECT_EQ(ContainerValues(list), (std::vector<int32_t>{1, 3}));
}

TEST(OLCollectableContainerTest, DeleteAllDeletesAnObjectHeldThreeTimesOnce) {
  int live = LiveObjects();
  OLSlistCollectables list;
  Leaf* leaf = new Leaf(1);
  list.Append(leaf);
  list.Append(leaf);
  list.Append(new Leaf(2));
  // This third entry of the same leaf is not next to the others, so comparing neighbours would not
  // be enough to avoid deleting it twice.
  list.Append(leaf);
  EXPECT_EQ(LiveObjects(), live + 2);
  list.DeleteAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(LiveObjects(), live);
}

TEST(OLCollectableContainerTest, RestoringFromAStreamThatEndsAfterTheCountLeavesItEmptyAndFailed) {
  Leaf leaf(1);
  OLSlistCollectables list;
  list.Append(&leaf);
  // The four bytes are a count of 2 with no item after it. The list must also lose the leaf it
  // held before.
  OLMemoryStreamBuf buffer(Bytes{2, 0, 0, 0});
  OLBinaryInStream stream(buffer);
  list.RestoreFromStream(stream);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_TRUE(stream.IsFail());
}

TEST(OLCollectableContainerTest, CopiesShareOrDuplicateItemsAsNamed) {
  Leaf a(1), b(2);
  OLSlistCollectables list, shallow, deep;
  list.Append(&a);
  list.Append(&b);
  list.CopyInto(shallow);
  EXPECT_EQ(shallow.FirstItem(), &a);
  list.DeepCopyInto(deep);
  EXPECT_NE(deep.FirstItem(), &a);
  EXPECT_TRUE(deep.IsEqualTo(&list));
  // The duplicates belong to this test and are freed here; shallow holds a and b themselves, which
  // are on the stack and must not be deleted.
  deep.DeleteAll();
  shallow.RemoveAllOf(list);
  EXPECT_TRUE(shallow.IsEmpty());
  std::unique_ptr<OLSet> set(list.AsSet());
  EXPECT_EQ(set->Count(), 2u);
}

// A collection that holds itself, directly or through others, still hashes; below a
// depth limit collections hash by class and count, so equal ones still hash equal.
TEST(OLCollectableContainerTest, CollectionsHashWithoutEndAndEqualOnesEquallyAtAnyDepth) {
  OLSlistCollectables selfHolding;
  selfHolding.Append(&selfHolding);
  OLSet set;
  OLSlistCollectables holdingTheSet;
  holdingTheSet.Append(&set);
  // The set now holds a list that holds the set, so hashing either comes back to it.
  set.Insert(&holdingTheSet);
  EXPECT_NE(selfHolding.HashValue(), OLSlistCollectables().HashValue());
  EXPECT_NE(set.HashValue(), OLSet().HashValue());

  Leaf one(1), oneAgain(1), two(2);
  // Wraps the leaf in 40 lists, each held by the next. chain[0] holds the leaf; the vector owns
  // the lists, and its growth moves the unique_ptrs but not the lists that inner points to.
  auto chainOf = [](Leaf& leaf, std::vector<std::unique_ptr<OLSlistCollectables>>& chain) {
    OLCollectable* inner = &leaf;
    for (int depth = 0; depth < 40; ++depth) {
      chain.push_back(std::make_unique<OLSlistCollectables>());
      chain.back()->Append(inner);
      inner = chain.back().get();
    }
    return chain.back().get();
  };
  std::vector<std::unique_ptr<OLSlistCollectables>> first, second, third;
  OLSlistCollectables* ofOne = chainOf(one, first);
  OLSlistCollectables* ofOneAgain = chainOf(oneAgain, second);
  OLSlistCollectables* ofTwo = chainOf(two, third);
  ASSERT_TRUE(ofOne->IsEqualTo(ofOneAgain));
  EXPECT_EQ(ofOne->HashValue(), ofOneAgain->HashValue());
  // With five lists around it the leaf still affects the hash. At 40 no difference is expected of
  // the hash, so IsEqualTo, which looks all the way down, has to tell 1 from 2.
  EXPECT_NE(first[4]->HashValue(), third[4]->HashValue());
  EXPECT_FALSE(ofOne->IsEqualTo(ofTwo));
}

}  // namespace
}  // namespace ol::test
