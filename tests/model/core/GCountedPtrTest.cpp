/*
 * Checks shared ownership of model objects through counted pointers, the vector that stores such
 * pointers, and the iterators over it. RefCount is the number of holders minus one: -1 means
 * nobody holds the object, 0 means one holder. Containers and pointers adopt raw objects, and the
 * last release deletes them. The tests follow the count through each step, so a changed number
 * points to a reference taken or dropped at that step.
 */
#include "model/core/GCountedPtr.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/TestLeaf.h"
#include "model/core/MCountedPtrVector.h"
#include "model/core/MCountedPtrVectorIterator.h"
#include "model/core/MNullIterator.h"
#include "model/core/MPersistentComposite.h"

namespace model::test {
namespace {

TEST(GCountedPtr, CountsFollowHoldersAndTheLastReleaseDeletes) {
  const int alive = TestLeaf::Alive();
  auto* leaf = new TestLeaf(1, 1);
  EXPECT_EQ(leaf->RefCount(), -1);
  {
    GCountedPtr first(leaf);
    EXPECT_EQ(leaf->RefCount(), 0);
    {
      GCountedPtr second(first);
      EXPECT_EQ(leaf->RefCount(), 1);
      // Assigning a pointer to the object it already holds must leave the count as it was.
      second.Assign(first);
      EXPECT_EQ(leaf->RefCount(), 1);
    }
    EXPECT_EQ(leaf->RefCount(), 0);
  }
  EXPECT_EQ(TestLeaf::Alive(), alive);
}

// The caller owns what Exchange returns in both cases. A sole holder can give the object itself
// away, but with a second holder the object must stay alive, so the caller gets an equivalent
// copy.
TEST(GCountedPtr, ExchangeHandsBackTheObjectFromTheLastHolderElseACopy) {
  auto* leaf = new TestLeaf(1, 1);
  GCountedPtr only(leaf);
  std::unique_ptr<MPersistentObject> back(only.Exchange(nullptr));
  EXPECT_EQ(back.get(), leaf);
  EXPECT_EQ(leaf->RefCount(), -1);

  auto* shared = new TestLeaf(2, 2);
  GCountedPtr a(shared);
  GCountedPtr b(a);
  auto* next = new TestLeaf(3, 3);
  std::unique_ptr<MPersistentObject> copy(a.Exchange(next));
  EXPECT_NE(copy.get(), shared);
  EXPECT_TRUE(copy->IsEquivalentTo(shared));
  // Pointer a has let go of the shared object, which leaves b as its one holder.
  EXPECT_EQ(shared->RefCount(), 0);
  EXPECT_EQ(a.Target(), next);
  EXPECT_EQ(GCountedPtr().Exchange(nullptr), nullptr);
}

TEST(GCountedPtr, DeepCopyTargetIsUnheld) {
  GCountedPtr pointer(new TestLeaf(1, 1));
  std::unique_ptr<MPersistentObject> copy(pointer.DeepCopyTarget());
  EXPECT_EQ(copy->RefCount(), -1);
  EXPECT_TRUE(copy->IsEquivalentTo(pointer.Target()));
  EXPECT_TRUE(pointer.IsDerivedFrom(773));
  EXPECT_EQ(pointer.CreateCopy(), nullptr);
}

// With holdA and holdB as one holder each, the count of an object equals the number of vector
// slots that hold it.
TEST(MCountedPtrVector, MovesKeepEveryCountEqualToTheSlotsHoldingIt) {
  auto* a = new TestLeaf(1, 1);
  auto* b = new TestLeaf(2, 2);
  GCountedPtr holdA(a);
  GCountedPtr holdB(b);
  MCountedPtrVector vector(10);
  for (int i = 0; i < 10; ++i) vector.Append(i % 2 == 0 ? holdA : holdB);
  EXPECT_EQ(a->RefCount(), 5);
  // The eleventh element exceeds the capacity of 10, which grows by 64 to 74. Moving the slots
  // must not change a count, so a rises only by the new slot, from 5 to 6.
  vector.Append(holdA);
  EXPECT_EQ(vector.Capacity(), 74u);
  EXPECT_EQ(a->RefCount(), 6);

  vector.InsertAt(0, holdB);
  EXPECT_EQ(b->RefCount(), 6);
  EXPECT_EQ(vector.Occurrences(holdB), 6);
  {
    // The removed slot passes its reference to the returned pointer, so the count of b drops only
    // when that pointer goes out of scope.
    GCountedPtr removed = vector.RemoveAt(0);
    EXPECT_EQ(b->RefCount(), 6);
  }
  EXPECT_EQ(b->RefCount(), 5);
  // Eleven slots remain at this point, six with a and five with b.
  EXPECT_EQ(vector.RemoveEvery(holdA), 6);
  EXPECT_EQ(a->RefCount(), 0);
  EXPECT_EQ(vector.Count(), 5);
  EXPECT_TRUE(vector.RemoveFirst(holdB));
  EXPECT_EQ(b->RefCount(), 4);
  // Shrinking releases the slots cut off: b goes from four slots to two.
  vector.Resize(2);
  EXPECT_EQ(vector.Count(), 2);
  EXPECT_EQ(b->RefCount(), 2);
}

TEST(MCountedPtrVector, RemoveEveryKeepsTheOrderOfTheOthers) {
  auto* same = new TestLeaf(1, 1);
  auto* other = new TestLeaf(2, 2);
  MCountedPtrVector vector(3);
  vector.Append(GCountedPtr(same));
  vector.Append(GCountedPtr(other));
  vector.Append(GCountedPtr(same));
  EXPECT_EQ(vector.RemoveEvery(GCountedPtr(same)), 2);
  ASSERT_EQ(vector.Count(), 1);
  EXPECT_EQ(vector.At(0)->Target(), other);
  TestLeaf equivalent(2, 2);
  // The probe holds a heap copy, since a counted pointer deletes its target and must not be given
  // the stack object. The lookup compares identity, so an equivalent object is not found.
  GCountedPtr probe(equivalent.CreateCopy());
  EXPECT_EQ(vector.IndexOf(probe), -1);
}

TEST(MCountedPtrVectorIterator, WalksAndReplacesChildren) {
  MPersistentComposite composite;
  MCountedPtrVectorIterator empty(&composite, composite.Children());
  EXPECT_FALSE(empty.Advance());
  EXPECT_EQ(empty.Index(), -1);

  composite.Add(new TestLeaf(1, 1));
  composite.Add(new TestLeaf(2, 2));
  std::unique_ptr<MCountedPtrIterator> iterator(composite.NewIterator());
  ASSERT_TRUE(iterator->Advance());
  // Replacing the current child keeps the position, so the next Advance goes on to the second
  // child.
  iterator->ReplaceCurrent(new TestLeaf(9, 9));
  ASSERT_TRUE(iterator->Advance());
  EXPECT_EQ(iterator->Current()->Id(), 2);
  EXPECT_FALSE(iterator->Advance());
  EXPECT_EQ(composite.Children().At(0)->Target()->Id(), 9);
}

TEST(MNullIterator, NeverAdvances) {
  TestLeaf leaf(1, 1);
  std::unique_ptr<MCountedPtrIterator> iterator(leaf.NewIterator());
  EXPECT_FALSE(iterator->Advance());
  EXPECT_FALSE(iterator->Advance());
  EXPECT_EQ(iterator->Current(), nullptr);
  EXPECT_EQ(leaf.Count(), 1);
}

TEST(MPersistentObject, CopiesKeepTheSerialNumberAndLeavesIgnoreChildren) {
  TestLeaf leaf(1, 1);
  TestLeaf other(1, 1);
  EXPECT_NE(leaf.SerialNumber(), 0);
  EXPECT_NE(leaf.SerialNumber(), other.SerialNumber());
  TestLeaf copy(leaf);
  EXPECT_EQ(copy.SerialNumber(), leaf.SerialNumber());
  EXPECT_EQ(copy.RefCount(), -1);

  // A leaf does not take children. This child lives on the stack, and its count of -1 shows that
  // the leaf took no reference to it.
  TestLeaf child(2, 2);
  leaf.Add(&child);
  EXPECT_EQ(child.RefCount(), -1);
  EXPECT_EQ(leaf.FindById(2), nullptr);
  EXPECT_EQ(leaf.NewCollectionByClassId(0x1234), nullptr);
}

}  // namespace
}  // namespace model::test
