/*
 * Tests mappings between resource, OS and PDL ids, the list that holds them, and a growable set of
 * numbered bits. The list tests cover which ids may repeat, who owns a mapping after an add or a
 * removal, and what copies share. The bit set tests cover growth, queries over arrays and
 * equivalence. The file tests fix the stored bytes of both kinds of object, so a change to a
 * stored layout shows up here.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/ModelFileFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/media/GResourceMapping.h"
#include "model/media/GResourceMappingList.h"
#include "model/values/GCapabilities.h"

namespace model::test {
namespace {

// The string resource ids of tray names.
constexpr int32_t kTray1 = 10501;
constexpr int32_t kTray2 = 10502;

class ResourceMappingFileTest : public ModelFileFixture {};

// A mapping built without arguments has 0x0FFFFFFF as its resource id, not 0, so a check against 0
// does not find a missing name.
TEST(GResourceMapping, DefaultHasNoNameAndZeroNumbers) {
  GResourceMapping mapping;
  EXPECT_EQ(mapping.ResourceId(), 0x0FFFFFFF);
  EXPECT_EQ(mapping.OsId(), 0);
  EXPECT_EQ(mapping.PdlId(), 0);
  EXPECT_EQ(mapping.Id(), 0);
}

// Either a repeated PDL id or a repeated resource id is enough for a refusal. The list starts with
// one mapping, and each case offers it a second.
TEST(GResourceMappingList, AddUniqueRefusesARepeatedPdlIdOrResourceId) {
  struct Case {
    const char* name;
    int32_t resourceId;
    uint16_t osId;
    int16_t pdlId;
    bool added;
  };
  const Case cases[] = {
      {"same PDL id", 10550, 284, 28, false},
      {"same resource id", kTray1, 300, 30, false},
      {"new on both", 10551, 285, 29, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GResourceMappingList list(attr::kOSTrayMap);
    list.AddUnique(new GResourceMapping(kTray1, 257, 28, 0));
    // Kept in a unique_ptr because ownership moves only when the list accepts the mapping. After a
    // refusal it is freed here.
    auto mapping = std::make_unique<GResourceMapping>(c.resourceId, c.osId, c.pdlId, 0);
    EXPECT_EQ(list.AddUnique(mapping.get()), c.added);
    if (c.added) {
      // The release gives up the test's ownership, since the list now holds the mapping at index
      // 1, behind the first one.
      EXPECT_EQ(list.Children().At(1)->Target(), mapping.release());
      EXPECT_EQ(list.Count(), 2);
    } else {
      EXPECT_EQ(list.Count(), 1);
    }
  }
}

// The second mapping repeats both the resource id and the OS id and is still accepted, because its
// PDL id is 29 instead of 28.
TEST(GResourceMappingList, AddUniquePdlIdComparesOnlyThePdlId) {
  GResourceMappingList list(attr::kPDLTrayMap);
  ASSERT_TRUE(list.AddUniquePdlId(new GResourceMapping(kTray1, 257, 28, 0)));
  EXPECT_TRUE(list.AddUniquePdlId(new GResourceMapping(kTray1, 257, 29, 0)));
  // May live on the stack because the list refuses it and so does not take it over.
  GResourceMapping samePdl(kTray2, 258, 28, 0);
  EXPECT_FALSE(list.AddUniquePdlId(&samePdl));
  EXPECT_EQ(list.Count(), 2);
}

// The inherited Add stores nothing, so mappings have to go in through the AddUnique methods. The
// caller keeps the mapping, which is why a local one will do.
TEST(GResourceMappingList, GenericAddLeavesTheListUnchanged) {
  GResourceMappingList list(attr::kOSTrayMap);
  GResourceMapping mapping(kTray1, 257, 28, 0);
  list.Add(&mapping);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.FindByPdlId(28), nullptr);
}

TEST(GResourceMappingList, LookupsAndRemovalsTakeTheFirstMatchInEveryDirection) {
  GResourceMappingList list(attr::kOSTrayMap);
  list.AddUnique(new GResourceMapping(kTray1, 257, 28, 0));
  // Repeats OS id 257, which AddUnique permits. Lookup and removal by that id must then settle on
  // the mapping added first.
  list.AddUnique(new GResourceMapping(kTray2, 257, 29, 0));
  EXPECT_EQ(list.FindByOsId(257)->ResourceId(), kTray1);
  EXPECT_EQ(list.FindByPdlId(29)->ResourceId(), kTray2);
  EXPECT_EQ(list.FindByResourceId(kTray2)->PdlId(), 29);
  EXPECT_EQ(list.FindByOsId(1), nullptr);

  std::unique_ptr<MPersistentObject> removed(list.RemoveByOsId(257));
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(static_cast<GResourceMapping*>(removed.get())->ResourceId(), kTray1);
  // The removal by OS id has already taken this mapping out, so a search by its resource id
  // answers null.
  EXPECT_EQ(list.RemoveByResourceId(kTray1), nullptr);
  std::unique_ptr<MPersistentObject> second(list.RemoveByPdlId(29));
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(list.Count(), 0);
}

// The plain copy points to the very same mapping objects, while the deep copy has objects at other
// addresses that compare as equivalent.
TEST(GResourceMappingList, PlainCopySharesMappingsAndDeepCopyOwnsEqualOnes) {
  GResourceMappingList list(attr::kPJLBinMap);
  list.AddUnique(new GResourceMapping(kTray1, 257, 28, 0));
  list.AddUnique(new GResourceMapping(kTray2, 258, 29, 0));

  std::unique_ptr<GResourceMappingList> plain(list.CreateCopy());
  EXPECT_EQ(plain->Children().At(0)->Target(), list.Children().At(0)->Target());

  std::unique_ptr<MPersistentObject> deep(list.DeepCopy());
  auto* deepList = dynamic_cast<GResourceMappingList*>(deep.get());
  ASSERT_NE(deepList, nullptr);
  EXPECT_EQ(deepList->Id(), attr::kPJLBinMap);
  ASSERT_EQ(deepList->Count(), 2);
  EXPECT_NE(deepList->Children().At(0)->Target(), list.Children().At(0)->Target());
  EXPECT_TRUE(deepList->IsEquivalentTo(&list));
}

TEST_F(ResourceMappingFileTest, MappingStoresItsThreeNumbersAfterTheRootPart) {
  GResourceMapping mapping(kTray1, 257, -2, attr::kOSTrayMap);
  // Sets the serial number to the zero that the expected bytes contain; otherwise the comparison
  // would depend on the number the object was given.
  mapping.ClearSerialNumbers();
  const Bytes expected = {
      0x88, 0x88, 0x00, 0x00,  // file magic
      0xEC, 0x03,              // class id 1004
      0x01, 0x00, 0x00, 0x00,  // root part: version,
      0x54, 0x00, 0x00, 0x00,  //   id 84,
      0x00, 0x00, 0x00, 0x00,  //   serial number
      0x01, 0x00, 0x00, 0x00,  // version
      0x05, 0x29, 0x00, 0x00,  // resource id 10501
      0x01, 0x01,              // OS id 257
      0xFE, 0xFF,              // PDL id -2
  };
  EXPECT_EQ(Save(&mapping), expected);
  // The stored size counts the magic and the class id too: 4 + 2 + 12 + 4 + 4 + 2 + 2 = 30 bytes.
  EXPECT_EQ(mapping.RecursiveStoredSize(), expected.size());
}

// Eight bits are numbered 0 to 7, so 8 reads as clear until Set extends the vector to 9 bits.
// Clear changes no length: 100 lies beyond the end and is ignored, and clearing 8 leaves 21 bits.
TEST(GCapabilities, SetGrowsTheVectorToTheNumber) {
  GCapabilities capabilities(attr::kLayoutCapabilities, 8);
  EXPECT_FALSE(capabilities.IsSet(8));
  capabilities.Set(8);
  EXPECT_EQ(capabilities.BitCount(), 9u);
  EXPECT_TRUE(capabilities.IsSet(8));
  capabilities.Set(20);
  EXPECT_EQ(capabilities.BitCount(), 21u);
  EXPECT_EQ(capabilities.CountSet(), 2u);
  capabilities.Clear(100);
  capabilities.Clear(8);
  EXPECT_FALSE(capabilities.IsSet(8));
  EXPECT_EQ(capabilities.BitCount(), 21u);
}

// The given bit count is a minimum. The largest number, 12, needs 13 bits and overrides 4, while
// 40 is already enough and stays.
TEST(GCapabilities, ArrayConstructorGrowsToTheLargestNumber) {
  const uint16_t numbers[] = {3, 12, 5};
  GCapabilities capabilities(attr::kPCLCapabilities, 4, numbers, 3);
  EXPECT_EQ(capabilities.BitCount(), 13u);
  EXPECT_TRUE(capabilities.AllSet(numbers, 3));
  GCapabilities wide(attr::kPCLCapabilities, 40, numbers, 3);
  EXPECT_EQ(wide.BitCount(), 40u);
}

TEST(GCapabilities, SetQueriesOverArrays) {
  GCapabilities capabilities(0, 10);
  capabilities.Set(1);
  capabilities.Set(4);
  // The vector has bits 0 to 9, with 1 and 4 set. An empty array satisfies both "all" queries and
  // fails "any". The number 10 is out of range and counts as not set, so AllSet fails while AnySet
  // still succeeds through 1.
  struct Case {
    const char* name;
    std::vector<uint16_t> numbers;
    bool allInRange;
    bool allSet;
    bool anySet;
  };
  const Case cases[] = {
      {"empty", {}, true, true, false},
      {"all set", {1, 4}, true, true, true},
      {"one clear", {1, 2}, true, false, true},
      {"none set", {0, 9}, true, false, false},
      {"one beyond the vector", {1, 10}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto count = static_cast<uint16_t>(c.numbers.size());
    EXPECT_EQ(capabilities.AllInRange(c.numbers.data(), count), c.allInRange);
    EXPECT_EQ(capabilities.AllSet(c.numbers.data(), count), c.allSet);
    EXPECT_EQ(capabilities.AnySet(c.numbers.data(), count), c.anySet);
  }
  GCapabilities empty(0);
  // With a count of 0 the array may be null.
  EXPECT_TRUE(empty.AllSet(nullptr, 0));
}

// The third argument is a number that is set from the start. The longer set has the same bit set
// and differs by one clear bit at its end, which is enough to make it different.
TEST(GCapabilities, EquivalenceNeedsTheSameBitCountAndBits) {
  GCapabilities a(5, 10, 3);
  GCapabilities sameBits(5, 10, 3);
  GCapabilities longer(5, 11, 3);
  GCapabilities otherId(6, 10, 3);
  EXPECT_TRUE(a.IsEquivalentTo(&sameBits));
  EXPECT_FALSE(a.IsEquivalentTo(&longer));
  EXPECT_FALSE(a.IsEquivalentTo(&otherId));
  sameBits.Set(4);
  EXPECT_FALSE(a.IsEquivalentTo(&sameBits));
}

TEST_F(ResourceMappingFileTest, CapabilitySetStoresItsBitCountAndBytesLowestFirst) {
  // Bits 0 and 3 give 1 + 8 = 0x09 in the first byte. Bit 9 is bit 1 of the second byte, which
  // gives 0x02, so 10 bits take two bytes.
  const uint16_t numbers[] = {0, 3, 9};
  GCapabilities capabilities(attr::kLayoutCapabilities, 10, numbers, 3);
  capabilities.ClearSerialNumbers();
  const Bytes expected = {
      0x88, 0x88, 0x00, 0x00,  // file magic
      0xEB, 0x03,              // class id 1003
      0x01, 0x00, 0x00, 0x00,  // root part: version,
      0x87, 0x00, 0x00, 0x00,  //   id 135,
      0x00, 0x00, 0x00, 0x00,  //   serial number
      0x01, 0x00, 0x00, 0x00,  // version
      0x0A, 0x00, 0x00, 0x00,  // 10 bits
      0x09, 0x02,              // bits 0 and 3; bit 9
  };
  EXPECT_EQ(Save(&capabilities), expected);
  EXPECT_EQ(capabilities.RecursiveStoredSize(), expected.size());
  std::unique_ptr<GCapabilities> restored(Restore<GCapabilities>(expected));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(&capabilities));
}

// Restoring a stored set of zero bits into an existing object succeeds but leaves its 4 bits and
// the set bit 2 alone, so such a restore does not clear an object.
TEST_F(ResourceMappingFileTest, StoredEmptyCapabilitySetLeavesThePresentBits) {
  GCapabilities empty(attr::kLayoutCapabilities);
  Bytes bytes = Save(&empty);
  WriteFileBytes(bytes);
  GCapabilities present(attr::kLayoutCapabilities, 4, 2);
  OLBinaryFile file(path_.c_str(), "rb");
  ASSERT_NE(OLRestoreObjectIntoFromFile(file, &present), nullptr);
  EXPECT_EQ(present.BitCount(), 4u);
  EXPECT_TRUE(present.IsSet(2));
}

}  // namespace
}  // namespace model::test
