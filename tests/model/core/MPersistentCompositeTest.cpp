/*
 * Checks the tree of model objects: how it is stored and restored, searched, changed and copied. A
 * composite holds its children by counted references, so one object can sit in several places, and
 * RefCount is the number of holders minus one. The file tests save a tree to bytes, often damage
 * them at known offsets, and restore. The rest build small trees with CompositeWith and compare
 * pointers, to tell the same object from an equivalent copy.
 */
#include "model/core/MPersistentComposite.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/ModelFileFixture.h"
#include "model/TestLeaf.h"
#include "model/core/GConfiguration.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedRef.h"
#include "model/core/MPersistentAssociation.h"
#include "model/core/MAssociationList.h"
#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "support/SandboxFileTest.h"

namespace model::test {
namespace {

// The composite adopts the children, so pass heap objects. The caller owns the composite that is
// returned, unless it is handed on as a child of another one.
MPersistentComposite* CompositeWith(int32_t id, std::initializer_list<MPersistentObject*> children) {
  auto* composite = new MPersistentComposite(id);
  for (MPersistentObject* child : children) composite->Add(child);
  return composite;
}

class CompositeFileTest : public ModelFileFixture {};

TEST_F(CompositeFileTest, CompositeWithOneValueAttributeWrites54BytesEqualToItsRecursiveStoredSize) {
  std::unique_ptr<MPersistentComposite> composite(CompositeWith(7, {new GValueAttribute(9, 260)}));
  // Each new object gets its own serial number, which is stored. Clearing the numbers, the child's
  // included, makes the bytes predictable.
  composite->ClearSerialNumbers();

  Bytes expected;
  Put32(expected, 0x8888);
  Put16(expected, 752);
  // These are the root version, id, serial number, composite version and child count. With the
  // 4-byte magic and 2-byte class id the composite takes 26 bytes.
  for (uint32_t word : {1u, 7u, 0u, 1u, 1u}) Put32(expected, word);
  Put16(expected, GValueAttribute::kClassId);
  // A child starts with its class id and has no magic. It takes 2 + 6 * 4 + 2 = 28 bytes, which
  // brings the total to 26 + 28 = 54.
  for (uint32_t word : {1u, 260u, 0u, 1u, 1u, 1u}) Put32(expected, word);
  Put16(expected, 9);

  EXPECT_EQ(Save(composite.get()), expected);
  EXPECT_EQ(expected.size(), 54u);
  EXPECT_EQ(composite->RecursiveStoredSize(), 54u);

  std::unique_ptr<MPersistentComposite> restored(Restore<MPersistentComposite>(expected));
  ASSERT_NE(restored, nullptr);
  auto* value = dynamic_cast<GValueAttribute*>(restored->FindById(260));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Value(), 9);
  EXPECT_EQ(value->Changed(), 1);
}

// The stored size is computed apart from the writing, so the two must agree for each shape: empty
// and nested containers, associations, and an association without a value.
TEST_F(CompositeFileTest, RecursiveStoredSizeEqualsBytesWrittenForEveryClass) {
  auto* shared = new TestLeaf(3, 4);
  auto* configuration = new GConfiguration(198);
  configuration->Add(new TestLeaf(1, 1));
  configuration->Add(shared);
  auto* list = new MAssociationList(84);
  list->Add(new MPersistentAssociation(new TestLeaf(0, 1), new TestLeaf(0, 2), 5));
  list->Add(new MPersistentAssociation(new TestLeaf(0, 2), nullptr, 6));
  std::vector<std::unique_ptr<MPersistentObject>> objects;
  objects.emplace_back(CompositeWith(1, {}));
  objects.emplace_back(CompositeWith(2, {configuration, list, shared->CreateCopy()}));
  objects.back()->Add(new MPersistentComposite());
  objects.emplace_back(new MPersistentAssociation(new TestLeaf(0, 7), CompositeWith(0, {new TestLeaf(1, 1)}), 3));
  objects.emplace_back(new GConfiguration());
  objects.emplace_back(new MAssociationList());
  for (const auto& object : objects) {
    SCOPED_TRACE(object->ClassId());
    EXPECT_EQ(Save(object.get()).size(), object->RecursiveStoredSize());
  }
}

// The leaf hangs below the root and below composite 2. Restoring must give one object with two
// holders, thus a count of 1, and not two equal leaves.
TEST_F(CompositeFileTest, SharedChildIsStoredOnceAndRestoredShared) {
  auto* leaf = new TestLeaf(5, 6);
  std::unique_ptr<MPersistentComposite> composite(CompositeWith(1, {leaf, CompositeWith(2, {})}));
  composite->AsComposite()->FindById(2)->Add(leaf);
  Bytes bytes = Save(composite.get());
  EXPECT_EQ(bytes.size(), composite->RecursiveStoredSize());

  std::unique_ptr<MPersistentComposite> restored(Restore<MPersistentComposite>(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(composite.get()));
  MPersistentObject* first = restored->FindById(5);
  EXPECT_EQ(restored->FindById(2)->FindById(5), first);
  EXPECT_EQ(first->RefCount(), 1);
}

TEST_F(CompositeFileTest, RestoredCompositeWithStoredVersion2KeepsItsChildren) {
  std::unique_ptr<MPersistentComposite> stored(CompositeWith(7, {new TestLeaf(1, 1)}));
  Bytes bytes = Save(stored.get());
  // The id is in the root part before this byte and is still restored. The child list belongs to
  // the composite part, so with version 2 the target keeps its own children.
  bytes[4 + 2 + 12] = 2;  // the composite's own version
  std::unique_ptr<MPersistentComposite> target(CompositeWith(9, {new TestLeaf(8, 8), new TestLeaf(9, 9)}));
  WriteFileBytes(bytes);
  OLBinaryFile file(path_.c_str(), "rb");
  ASSERT_EQ(OLRestoreObjectIntoFromFile(file, target.get()), target.get());
  EXPECT_EQ(target->Id(), 7);
  EXPECT_EQ(target->Count(), 2);
  EXPECT_NE(target->FindById(8), nullptr);
}

TEST_F(CompositeFileTest, RootPartWithStoredVersion2LeavesIdAndSerialNumber) {
  TestLeaf leaf(4, 5);
  Bytes bytes = Save(&leaf);
  // The leaf's root version, then the leaf part read where the root version stopped.
  Bytes damaged(bytes.begin(), bytes.begin() + 6);
  Put32(damaged, 2);
  for (uint32_t word : {1u, 1u, 1u}) Put32(damaged, word);
  Put16(damaged, 77);
  std::unique_ptr<TestLeaf> restored(Restore<TestLeaf>(damaged));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Id(), 0);
  EXPECT_NE(restored->SerialNumber(), 0);
  EXPECT_EQ(restored->Value(), 77);
}

// Zero in the file means that no serial number was stored, so the restored object keeps the one
// from its construction. Any other number replaces it.
TEST_F(CompositeFileTest, StoredSerialNumberZeroKeepsTheConstructedOne) {
  TestLeaf leaf(4, 5);
  leaf.ClearSerialNumbers();
  std::unique_ptr<TestLeaf> restored(Restore<TestLeaf>(Save(&leaf)));
  ASSERT_NE(restored, nullptr);
  EXPECT_NE(restored->SerialNumber(), 0);
  TestLeaf numbered(4, 5);
  std::unique_ptr<TestLeaf> again(Restore<TestLeaf>(Save(&numbered)));
  EXPECT_EQ(again->SerialNumber(), numbered.SerialNumber());
}

// Damaged stored composites: each fails the restore with nothing handed back and
// every object it made deleted.
struct CompositeDamage {
  // The name shows up in the trace of a failing case, and apply edits a copy of the good bytes.
  const char* name;
  void (*apply)(Bytes& bytes);
};

// Magic, class id, root part and composite version come before the count, which puts the count at
// offset 22 and the first child at 26.
constexpr size_t kCountOffset = 4 + 2 + 12 + 4;
constexpr size_t kFirstChildOffset = kCountOffset + 4;

// The good file has a count of 2. A count of 3 therefore runs past the end of the data, and
// setting the highest byte makes it 0x7F000002, which must not lead to a huge allocation or loop.
const CompositeDamage kDamages[] = {
    {"count above the data", [](Bytes& b) { b[kCountOffset] = 3; }},
    {"huge count", [](Bytes& b) { b[kCountOffset + 3] = 0x7F; }},
    {"cut inside a child", [](Bytes& b) { b.resize(b.size() - 1); }},
    {"cut after the count", [](Bytes& b) { b.resize(kFirstChildOffset); }},
    {"unknown child class", [](Bytes& b) { b[kFirstChildOffset] = 0x55; }},
    {"back reference to itself",
     [](Bytes& b) {
       // The count stays 2, but the children give way to a back reference: the marker 0xFFFF and
       // an object number. Number 1 is the composite that is still being read.
       b.resize(kFirstChildOffset);
       Put16(b, 0xFFFF);
       Put32(b, 1);
     }},
    {"back reference out of range",
     [](Bytes& b) {
       b.resize(kFirstChildOffset);
       Put16(b, 0xFFFF);
       Put32(b, 40);
     }},
    {"child that is not a model object",
     [](Bytes& b) {
       b.resize(kFirstChildOffset);
       Put16(b, 0x8007);
     }},
};

TEST_F(CompositeFileTest, DamagedStoredCompositesFailCleanly) {
  std::unique_ptr<MPersistentComposite> stored(
      CompositeWith(7, {new TestLeaf(1, 1), CompositeWith(2, {new TestLeaf(3, 3)})}));
  const Bytes good = Save(stored.get());
  // Taken after the stored tree was built, so its two leaves are part of the number and only
  // leaves left over from a failed restore would raise it.
  const int aliveBefore = TestLeaf::Alive();
  for (const CompositeDamage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    Bytes bytes = good;
    damage.apply(bytes);
    EXPECT_EQ(Restore<MPersistentComposite>(bytes), nullptr);
    EXPECT_EQ(TestLeaf::Alive(), aliveBefore);
  }
}

// The old children may be released only once the new list has been read in full. Here the cut
// child makes the restore fail, and the target still has its leaf.
TEST_F(CompositeFileTest, DamagedChildListLeavesTheTargetsChildren) {
  std::unique_ptr<MPersistentComposite> stored(CompositeWith(7, {new TestLeaf(1, 1)}));
  Bytes bytes = Save(stored.get());
  bytes.resize(bytes.size() - 1);
  std::unique_ptr<MPersistentComposite> target(CompositeWith(9, {new TestLeaf(8, 8)}));
  WriteFileBytes(bytes);
  OLBinaryFile file(path_.c_str(), "rb");
  EXPECT_EQ(OLRestoreObjectIntoFromFile(file, target.get()), nullptr);
  EXPECT_EQ(target->Count(), 1);
  EXPECT_NE(target->FindById(8), nullptr);
}

// Search order: a composite never tests itself, and the first match of a depth-first
// pre-order walk wins.
TEST(MPersistentCompositeSearch, FindsFirstMatchInPreOrder) {
  auto* nested = new TestLeaf(5, 1);
  auto* shallow = new TestLeaf(5, 2);
  auto* inner = CompositeWith(3, {nested});
  auto* other = new TestLeaf(6, 3);
  std::unique_ptr<MPersistentComposite> root(CompositeWith(1, {inner, shallow, other}));

  struct Case {
    int32_t id;
    MPersistentObject* expected;
  };
  // Id 5 occurs twice. The nested leaf wins over the shallow one because the walk goes down into
  // the first child before it looks at the second.
  const Case cases[] = {{5, nested}, {3, inner}, {6, other}, {1, nullptr}, {99, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(root->FindById(c.id), c.expected);
  }
  EXPECT_EQ(root->FindByClassId(TestLeaf::kClassId), nested);
  EXPECT_EQ(root->FindByClassId(MPersistentComposite::kClassId), inner);
  // Each child derives from the base class, so the answer is simply the first child.
  EXPECT_EQ(root->FindDerivedFrom(MPersistentObject::kClassId), inner);
  TestLeaf probe(5, 2);
  // Both leaves with id 5 are candidates, but only the shallow one also has the value 2.
  EXPECT_EQ(root->FindEquivalent(&probe), shallow);
  TestLeaf leaf(4, 0);
  // Unlike a composite, a leaf does test itself.
  EXPECT_EQ(leaf.FindById(4), &leaf);
}

// The counted search does not go down to the children, so leaf 5 is not found. A match adds a
// holder, which raises the count from 0 to 1 until the result is reset.
TEST(MPersistentCompositeSearch, CountedFindsLookAtTheObjectItselfOnly) {
  MCountedRef holder(CompositeWith(1, {new TestLeaf(5, 1)}));
  MPersistentObject* root = holder.Get();
  MCountedRef out;
  EXPECT_FALSE(root->FindCountedById(out, 5));
  EXPECT_EQ(root->FindCountedById(out, 1).Get(), root);
  EXPECT_EQ(root->RefCount(), 1);
  out.Reset();
  EXPECT_EQ(root->RefCount(), 0);
}

// The inner composite has id 5 as well but is left out of the collection. The collection shares
// the leaves it finds, so leaf a has two holders and a count of 1.
TEST(MPersistentCompositeSearch, CollectionsHoldMatchingLeavesOnly) {
  auto* a = new TestLeaf(5, 1);
  auto* b = new TestLeaf(5, 2);
  std::unique_ptr<MPersistentComposite> root(CompositeWith(1, {CompositeWith(5, {a}), b}));
  std::unique_ptr<MPersistentObject> byId(root->NewCollectionById(5));
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(byId->Count(), 2);
  EXPECT_EQ(byId->FindById(5), a);
  EXPECT_EQ(a->RefCount(), 1);
  EXPECT_EQ(root->NewCollectionByClassId(0x1234), nullptr);
  // The root itself counts as a node, along with the inner composite and the two leaves.
  EXPECT_EQ(root->NodeCount(), 4);
}

TEST(MPersistentCompositeChildren, RemoveHandsBackTheObjectOrACopy) {
  auto* only = new TestLeaf(5, 1);
  auto* shared = new TestLeaf(6, 2);
  std::unique_ptr<MPersistentComposite> root(CompositeWith(1, {CompositeWith(2, {only}), shared}));
  // A second holder for the leaf, so that the removal below cannot give the object itself away.
  MCountedRef keeper(shared);

  std::unique_ptr<MPersistentObject> removed(root->RemoveById(5));
  EXPECT_EQ(removed.get(), only);
  EXPECT_EQ(only->RefCount(), -1);

  std::unique_ptr<MPersistentObject> copy(root->RemoveById(6));
  EXPECT_NE(copy.get(), shared);
  EXPECT_TRUE(copy->IsEquivalentTo(shared));
  EXPECT_EQ(shared->RefCount(), 0);
  // Only the direct child 6 left the root. Composite 2 stays, though it has lost its only leaf.
  EXPECT_EQ(root->Count(), 1);
}

TEST(MPersistentCompositeChildren, ReplaceStoresADeepCopy) {
  std::unique_ptr<MPersistentComposite> root(CompositeWith(1, {CompositeWith(2, {new TestLeaf(5, 1)})}));
  // The tree must store a copy, because this object lives on the stack and would otherwise be
  // deleted by its new holder.
  TestLeaf replacement(5, 9);
  EXPECT_TRUE(root->ReplaceById(5, &replacement));
  auto* stored = static_cast<TestLeaf*>(root->FindById(5));
  EXPECT_NE(stored, &replacement);
  EXPECT_EQ(stored->Value(), 9);
  EXPECT_FALSE(root->ReplaceById(42, &replacement));
}

TEST(MPersistentCompositeChildren, AddingAChildTwiceIsANoOp) {
  auto* leaf = new TestLeaf(5, 1);
  std::unique_ptr<MPersistentComposite> composite(CompositeWith(1, {leaf}));
  composite->Add(leaf);
  composite->AddFirst(leaf);
  // Adding a composite to itself is ignored too. It would make a cycle whose references are never
  // released.
  composite->Add(composite.get());
  EXPECT_EQ(composite->Count(), 1);
  EXPECT_EQ(leaf->RefCount(), 0);

  // A configuration deletes an added object that is equivalent to a child it has. The same pointer
  // matches itself, so it must be recognised before that rule applies.
  std::unique_ptr<GConfiguration> configuration(new GConfiguration(198));
  auto* value = new TestLeaf(5, 1);
  configuration->Add(value);
  configuration->Add(value);
  EXPECT_EQ(configuration->Count(), 1);
  EXPECT_EQ(value->Value(), 1);  // still alive: ASan would flag a use after free
}

TEST(MPersistentCompositeChildren, ConfigurationDropsEquivalentObjectsButNotConfigurations) {
  GConfiguration configuration(198);
  configuration.Add(new TestLeaf(5, 1));
  const int alive = TestLeaf::Alive();
  // The configuration takes ownership even of what it drops: the duplicate is deleted, so the
  // number of live leaves does not change.
  configuration.Add(new TestLeaf(5, 1));
  EXPECT_EQ(TestLeaf::Alive(), alive);
  EXPECT_EQ(configuration.Count(), 1);
  // Configurations are exempt from the rule, so both are kept and the count is 1 + 2 = 3.
  configuration.Add(new GConfiguration(3));
  configuration.Add(new GConfiguration(3));
  EXPECT_EQ(configuration.Count(), 3);
}

TEST(MPersistentCompositeChildren, CapacityGrowsBy64AndResetsTo64) {
  MPersistentComposite composite;
  EXPECT_EQ(composite.Children().Capacity(), 10u);
  // The eleventh child exceeds the first capacity of 10, which grows to 10 + 64 = 74.
  for (int i = 0; i < 11; ++i) composite.Add(new TestLeaf(i, 0));
  EXPECT_EQ(composite.Children().Capacity(), 74u);
  composite.RemoveAll();
  EXPECT_EQ(composite.Children().Capacity(), 64u);
  EXPECT_EQ(composite.Count(), 0);
}

TEST(MPersistentCompositeCopy, ShallowCopySharesAndDeepCopyDoesNot) {
  auto* leaf = new TestLeaf(5, 1);
  std::unique_ptr<MPersistentComposite> source(CompositeWith(7, {CompositeWith(2, {leaf})}));
  std::unique_ptr<MPersistentComposite> shallow(source->CreateCopy());
  std::unique_ptr<MPersistentObject> deep(source->DeepCopy());

  // The shallow copy shares composite 2 and the leaf in it, so a change made through the copy
  // shows in the source. The deep copy keeps the old value 1.
  static_cast<TestLeaf*>(shallow->FindById(5))->SetValue(8);
  EXPECT_EQ(leaf->Value(), 8);
  EXPECT_EQ(static_cast<TestLeaf*>(deep->FindById(5))->Value(), 1);
  EXPECT_NE(deep->FindById(2), source->FindById(2));
  EXPECT_EQ(deep->Id(), 7);
  // A deep copy keeps the id but counts as a new object with its own serial number, whereas a
  // shallow copy takes over the number.
  EXPECT_NE(deep->SerialNumber(), source->SerialNumber());
  EXPECT_EQ(shallow->SerialNumber(), source->SerialNumber());

  // The first release leaves the shared children to the other holder and the second deletes them.
  // The deep copy must survive both.
  source.reset();
  shallow.reset();
  EXPECT_EQ(static_cast<TestLeaf*>(deep->FindById(5))->Value(), 1);
}

TEST(MPersistentCompositeCopy, AssignmentFromEquivalentCompositeChangesNothing) {
  std::unique_ptr<MPersistentComposite> a(CompositeWith(7, {new TestLeaf(1, 1)}));
  std::unique_ptr<MPersistentComposite> b(CompositeWith(7, {new TestLeaf(1, 1)}));
  MPersistentObject* child = a->FindById(1);
  int32_t serial = a->SerialNumber();
  *a = *b;
  // The child pointer is compared, not its contents, since an equal replacement would look the
  // same but leave earlier pointers dangling.
  EXPECT_EQ(a->FindById(1), child);
  EXPECT_EQ(a->SerialNumber(), serial);

  // Equivalence compares children in order, so the same two leaves in another order are not
  // equivalent.
  std::unique_ptr<MPersistentComposite> reordered(CompositeWith(7, {new TestLeaf(2, 2), new TestLeaf(1, 1)}));
  std::unique_ptr<MPersistentComposite> ordered(CompositeWith(7, {new TestLeaf(1, 1), new TestLeaf(2, 2)}));
  EXPECT_FALSE(reordered->IsEquivalentTo(ordered.get()));
}

TEST(MPersistentCompositeCopy, FirstThatAndForEach) {
  MPersistentComposite empty;
  int calls = 0;
  // The callback returns 0 to go on to the next child. If no call returns anything else, the
  // result is null. The void pointer carries the caller's counter through.
  EXPECT_EQ(empty.FirstThat([](GCountedPtr*, void* n) { return ++*static_cast<int*>(n), 0; }, &calls), nullptr);
  EXPECT_EQ(calls, 0);
  std::unique_ptr<MPersistentComposite> composite(CompositeWith(1, {new TestLeaf(1, 1), new TestLeaf(2, 2)}));
  EXPECT_EQ(composite->FirstThat([](GCountedPtr*, void*) { return 0; }, nullptr), nullptr);
  composite->ForEach([](GCountedPtr*, void* n) { ++*static_cast<int*>(n); }, &calls);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace model::test
