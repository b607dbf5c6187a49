/*
 * Checks how classes are found by class id and by string id, and how the factory comes and goes
 * with its registrations. Some tests fill an OLFactory of their own, while the others use the free
 * functions that act on the process-wide one, so what those change outlives the test. The counter
 * for new string-id class ids is such shared state: the test that exhausts it must follow the one
 * that draws two ids. Removing all registrations is left to a death test, whose child process
 * keeps the loss to itself. The last test compares computed sizes with bytes saved.
 */
#include "ol/persistence/OLFactory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "ol/GraphTestClasses.h"
#include "ol/GraphTestMedia.h"
#include "ol/collections/OLHashTable.h"
#include "ol/collections/OLHashTableIterator.h"
#include "ol/collections/OLIdentitySet.h"
#include "ol/collections/OLSet.h"
#include "ol/lists/OLSlistCollectables.h"
#include "ol/lists/OLSlistCollectablesStack.h"
#include "ol/persistence/OLFactoryEntryByStringId.h"

namespace ol::test {
namespace {

// First and Second report the same class id on purpose. ClassId() cannot tell them apart, so the
// tests use dynamic_cast to see which create function ran.
class First : public OLCollectable {
 public:
  uint16_t ClassId() const override { return 0x7E10; }
};
class Second : public OLCollectable {
 public:
  uint16_t ClassId() const override { return 0x7E10; }
};
// The caller owns the object returned, so the tests put what the factory creates into a
// unique_ptr.
OLCollectable* CreateFirst() { return new First; }
OLCollectable* CreateSecond() { return new Second; }

TEST(OLFactoryTest, StringIdRangeIsClosed) {
  EXPECT_FALSE(OLIsStringIdClassId(0x8FFF));
  EXPECT_TRUE(OLIsStringIdClassId(0x9000));
  EXPECT_TRUE(OLIsStringIdClassId(0xF000));
  EXPECT_FALSE(OLIsStringIdClassId(0xF001));
}

// The expected hash of 0x1000 is 0x1200, so the address is not used unchanged. CompareWith must
// give 0 for the object itself and opposite values when the two operands are swapped.
TEST(OLFactoryTest, BaseHashFoldsTheAddress) {
  EXPECT_EQ(OLCollectable::AddressHash(reinterpret_cast<const void*>(0x1000)), 0x1200u);
  OLCollectable object;
  EXPECT_EQ(object.HashValue(), OLCollectable::AddressHash(&object));
  OLCollectable other;
  EXPECT_EQ(object.CompareWith(&object), 0);
  EXPECT_EQ(object.CompareWith(&other), -other.CompareWith(&object));
}

TEST(OLFactoryTest, FirstRegistrationOfAnIdWinsAndStringIdsAreJudgedApart) {
  OLFactory factory;
  factory.AddEntry(&CreateFirst, 0x7E10, OLStringID("First"));
  factory.AddEntry(&CreateSecond, 0x7E10, OLStringID("Second"));
  factory.AddEntry(&CreateSecond, 0x7E11, OLStringID("First"));
  // Each call can add one entry by id and one by string id. The first adds both, the second only
  // "Second" because 0x7E10 is taken, the third only 0x7E11 because "First" is taken: 2 + 1 + 1 =
  // 4.
  EXPECT_EQ(factory.Count(), 4u);
  std::unique_ptr<OLCollectable> byId(factory.Create(0x7E10));
  EXPECT_NE(dynamic_cast<First*>(byId.get()), nullptr);
  std::unique_ptr<OLCollectable> byName(factory.CreateByStringId(OLStringID("Second")));
  EXPECT_NE(dynamic_cast<Second*>(byName.get()), nullptr);
  std::unique_ptr<OLCollectable> firstName(factory.CreateByStringId(OLStringID("First")));
  EXPECT_NE(dynamic_cast<First*>(firstName.get()), nullptr);
  EXPECT_EQ(factory.ClassIdFor(OLStringID("First")), 0x7E10);
  // The two directions need not mirror each other: 0x7E11 gives "First", while "First" still leads
  // to 0x7E10.
  EXPECT_EQ(factory.StringIdFor(0x7E11), "First");
}

TEST(OLFactoryTest, UnknownIdsGiveNullNoIdAndNoClass) {
  EXPECT_EQ(OLFactoryCreate(0x4D2), nullptr);
  EXPECT_EQ(OLFactoryCreateByStringId(OLStringID("NotAClass")), nullptr);
  EXPECT_EQ(OLFactoryStringIdOf(0x4D2), "NoID");
  EXPECT_EQ(OLFactoryClassIdOf(OLStringID("NotAClass")), OLNoClassId);
  OLFactoryUnregister(0x4D2);  // not registered: nothing happens
  EXPECT_TRUE(OLFactoryExists());
}

TEST(OLFactoryTest, LibraryClassesAreRegisteredUnderTheirIdsAndNames) {
  struct Case {
    uint16_t id;
    const char* name;
  } cases[] = {{0x8007, "OLCollectable"}, {0x8025, "OLIdentitySet"}, {0x802B, "OLSet"},
               {0x8033, "OLSlistCollectables"}, {0x8036, "OLSlistCollectablesStack"}, {0x805E, "OLHashTable"}};
  for (const Case& c : cases) {
    EXPECT_EQ(OLFactoryStringIdOf(c.id), c.name);
    EXPECT_EQ(OLFactoryClassIdOf(OLStringID(c.name)), c.id);
    std::unique_ptr<OLCollectable> object(OLFactoryCreate(c.id));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->ClassId(), c.id);
  }
}

// The first id need not be 0x9000, since ids may have been drawn earlier in the process. What
// counts is that it lies in the range and that the next one follows directly.
TEST(OLFactoryTest, NewStringIdClassIdsCountUpFromTheRangeStart) {
  uint16_t a = OLNewStringIdClassId();
  uint16_t b = OLNewStringIdClassId();
  EXPECT_TRUE(OLIsStringIdClassId(a));
  EXPECT_EQ(b, a + 1);
}

// Runs after the test above: it uses up the range for the whole process.
TEST(OLFactoryTest, NewStringIdClassIdsNeverLeaveTheRange) {
  uint16_t last = OLNewStringIdClassId();
  // The loop ends on OLNoClassId, which is not stored in last, so last keeps the final id handed
  // out.
  for (uint16_t id = last; id != OLNoClassId; id = OLNewStringIdClassId()) {
    ASSERT_TRUE(OLIsStringIdClassId(id)) << id;
    last = id;
  }
  EXPECT_EQ(last, OLLastStringIdClassId);
  // Once exhausted, the counter must stay so and not start again at the front of the range.
  EXPECT_EQ(OLNewStringIdClassId(), OLNoClassId);
}

// Every entry present: the class ids of the entries found by id and the string ids of the
// entries found by string id. The two differ where one class id is registered twice.
struct Registrations {
  std::vector<uint16_t> classIds;
  std::vector<OLStringID> stringIds;
};

// Gathers the keys first and leaves the removal to the caller, because unregistering changes the
// very table that is iterated here and deletes the factory with its last entry. The factory must
// exist when this is called.
Registrations AllRegistrations() {
  Registrations registrations;
  OLHashTableIterator entries(*OLFactoryInstance());
  while (OLCollectable* entry = entries.Next()) {
    if (auto* byId = dynamic_cast<OLFactoryEntryById*>(entry)) {
      registrations.classIds.push_back(byId->EntryClassId());
    } else if (auto* byName = dynamic_cast<OLFactoryEntryByStringId*>(entry)) {
      registrations.stringIds.push_back(byName->StringId());
    }
  }
  return registrations;
}

// Exit code 1 means the factory outlived its last entry, and 2 means the new one does not hold
// exactly two entries, one by id and one by string id.
TEST(OLFactoryDeathTest, FactoryGoesWithTheLastClassAndComesBackForTheNext) {
  EXPECT_EXIT(
      {
        Registrations registrations = AllRegistrations();
        for (uint16_t classId : registrations.classIds) OLFactoryUnregister(classId);
        for (const OLStringID& stringId : registrations.stringIds) OLFactoryUnregisterStringId(stringId);
        if (OLFactoryExists()) std::exit(1);
        OLFactoryRegister(&CreateFirst, 0x7E10, OLStringID("First"));
        std::exit(OLFactoryInstance()->Count() == 2 ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

// Every class the library registers, holding items where it can hold any.
std::vector<std::unique_ptr<OLCollectable>> OneOfEachLibraryClass(Leaf& shared, Named& named) {
  std::vector<std::unique_ptr<OLCollectable>> objects;
  objects.push_back(std::make_unique<OLCollectable>());
  // The raw pointers are owned by nobody until the end of each pass, where objects takes them
  // over.
  for (auto* container : std::initializer_list<OLCollectableContainer*>{
           new OLSlistCollectables, new OLSlistCollectablesStack, new OLHashTable, new OLSet, new OLIdentitySet}) {
    container->Insert(&shared);
    container->Insert(&named);
    // The repeated insert gives a container that keeps duplicates a back reference to save.
    container->Insert(&shared);
    objects.emplace_back(container);
  }
  return objects;
}

TEST(OLFactoryTest, RecursiveStoredSizeIsTheBytesWrittenForEveryLibraryClass) {
  Leaf shared(5);
  Named named;
  for (const auto& object : OneOfEachLibraryClass(shared, named)) {
    EXPECT_EQ(object->RecursiveStoredSize(), SavedFileBytes(object.get()).size()) << object->ClassId();
    Restored restored = RestoredFromFile(SavedFileBytes(object.get()));
    ASSERT_TRUE(restored.ok) << object->ClassId();
    EXPECT_EQ(restored.object->ClassId(), object->ClassId());
    DeleteGraph(restored.object);
  }
  OLSlistCollectables withNull;
  withNull.Append(nullptr);
  EXPECT_EQ(withNull.RecursiveStoredSize(), SavedFileBytes(&withNull).size());
  // That is 4 bytes of magic, 2 of class id, 4 of count and 6 for the null entry, itself a 2-byte
  // marker and a 4-byte index: 16 in all.
  EXPECT_EQ(withNull.RecursiveStoredSize(), 4u + 2u + 4u + 6u);
}

}  // namespace
}  // namespace ol::test
