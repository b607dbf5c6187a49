/*
 * Checks a list that maps key objects to value objects through associations. Keys are compared by
 * equivalence, which covers class, id and value, so a lookup takes a separate probe object. The
 * list owns the associations it accepts, and removing one by key gives it back to the caller.
 */
#include "model/core/MAssociationList.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/TestLeaf.h"
#include "model/core/MPersistentAssociation.h"

namespace model::test {
namespace {

// Both leaves have id 0 and the association has id 0 too. The caller owns the result until a list
// adopts it.
MPersistentAssociation* Pair(uint16_t key, uint16_t value) {
  return new MPersistentAssociation(new TestLeaf(0, key), new TestLeaf(0, value), 0);
}

// The probe needs id 0 to match the keys made by Pair. A result of 0xFFFF stands for no match, so
// the tests must not use it as a value.
uint16_t ValueOf(MAssociationList& list, uint16_t key) {
  TestLeaf probe(0, key);
  auto* value = static_cast<TestLeaf*>(list.ValueOf(&probe));
  return value == nullptr ? 0xFFFF : value->Value();
}

TEST(MAssociationList, EquivalentKeyReplacesTheOldAssociationAtTheEnd) {
  MAssociationList list(84);
  list.Add(Pair(1, 10));
  list.Add(Pair(2, 20));
  // The old association for key 1 is dropped and the new one appended, so key 2 moves to the
  // front.
  list.Add(Pair(1, 11));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(ValueOf(list, 1), 11);
  auto* last = static_cast<MPersistentAssociation*>(list.Children().At(1)->Target());
  EXPECT_EQ(static_cast<TestLeaf*>(last->Key())->Value(), 1);
}

TEST(MAssociationList, ProbeOfAnotherIdOrClassFindsNothing) {
  MAssociationList list;
  list.Add(Pair(1, 10));
  TestLeaf otherId(3, 1);
  EXPECT_EQ(list.ValueOf(&otherId), nullptr);
  MPersistentObject otherClass(0);
  EXPECT_EQ(list.ValueOf(&otherClass), nullptr);
}

TEST(MAssociationList, RemoveKeyHandsTheAssociationToTheCaller) {
  MAssociationList list;
  list.Add(Pair(1, 10));
  TestLeaf absent(0, 5);
  EXPECT_EQ(list.RemoveKey(&absent), nullptr);
  EXPECT_EQ(list.Count(), 1);
  TestLeaf present(0, 1);
  std::unique_ptr<MPersistentAssociation> removed(list.RemoveKey(&present));
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(static_cast<TestLeaf*>(removed->Value())->Value(), 10);
  EXPECT_EQ(list.Count(), 0);
}

TEST(MAssociationList, NonAssociationsAndRepeatedAddsLeaveTheListUnchanged) {
  MAssociationList list;
  TestLeaf stranger(1, 1);
  // The list must not adopt this object, which lives on the stack.
  list.Add(&stranger);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(stranger.RefCount(), -1);

  MPersistentAssociation* pair = Pair(1, 10);
  list.Add(pair);
  // The key of the pair matches itself here. Replacing it as an old entry would release the very
  // object being added.
  list.Add(pair);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(ValueOf(list, 1), 10);
}

// A copy does not take over the id, so a source with id 7 is not equivalent to its copy, while one
// with id 0 is.
TEST(MPersistentAssociation, CopyHasIdZeroAndItsOwnKeyAndValue) {
  MPersistentAssociation source(new TestLeaf(0, 1), new TestLeaf(0, 2), 7);
  std::unique_ptr<MPersistentAssociation> copy(source.CreateCopy());
  EXPECT_EQ(copy->Id(), 0);
  EXPECT_NE(copy->Key(), source.Key());
  EXPECT_FALSE(copy->IsEquivalentTo(&source));
  MPersistentAssociation unnumbered(new TestLeaf(0, 1), new TestLeaf(0, 2), 0);
  std::unique_ptr<MPersistentAssociation> second(unnumbered.CreateCopy());
  EXPECT_TRUE(second->IsEquivalentTo(&unnumbered));
}

}  // namespace
}  // namespace model::test
