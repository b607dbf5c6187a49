/*
 * Checks that a device font description survives being saved and restored, that its stored bytes
 * keep their exact layout, and that older or damaged data is handled. The fixture writes an object
 * to a sandbox file, hands back the bytes for a test to compare or alter, and restores from them.
 * The remaining tests cover equivalence, assignment and the integer list that holds the symbol
 * sets.
 */
#include "writers/GDeviceFontDescription.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ol/disk/OLBinaryFile.h"
#include "ol/persistence/OLPersistence.h"
#include "support/SandboxFileTest.h"

namespace {

using Bytes = std::vector<uint8_t>;

GIntList ListOf(std::initializer_list<int32_t> codes) {
  GIntList list(64);
  for (int32_t code : codes) list.Append(code);
  return list;
}

// No field is left at zero or empty, so one that is lost on the way to the file or back breaks the
// equivalence.
GDeviceFontDescription Sample(std::initializer_list<int32_t> codes = {4, 3}) {
  GDeviceFontDescription::Fields fields;
  fields.name = "Courier";
  fields.data = "ROM1";
  fields.primarySymbolSet = 4;
  fields.weight = 700;
  fields.italic = 1;
  fields.family = 0x30;
  fields.fixedPitch = 1;
  fields.format = 2;
  fields.fontValue = 12;
  fields.extraValue = 3;
  fields.storageCode = 4;
  return GDeviceFontDescription(fields, ListOf(codes));
}

class DeviceFontFileTest : public plat::test::SandboxFileTest {
 protected:
  Bytes Save(const OLCollectable* object) {
    {
      // The inner block closes the file before its bytes are read back; otherwise buffered data
      // could be missing.
      OLBinaryFile file(path_.c_str(), "wb+");
      OLSaveObjectToFile(file, object);
    }
    return FileBytes();
  }
  // The caller owns the restored object, or gets null when the restore fails.
  GDeviceFontDescription* Restore(const Bytes& bytes) {
    WriteFileBytes(bytes);
    OLBinaryFile file(path_.c_str(), "rb");
    return ReadPtrFromFile<GDeviceFontDescription>(file);
  }
};

TEST_F(DeviceFontFileTest, VersionTwoRoundTripsWithMatchingStoredSize) {
  GDeviceFontDescription font = Sample();
  Bytes bytes = Save(&font);
  EXPECT_EQ(bytes.size(), font.RecursiveStoredSize());
  std::unique_ptr<GDeviceFontDescription> restored(Restore(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(&font));
  EXPECT_EQ(restored->StorageCode(), 4);
}

// The layout, field by field: what the font lists of a driver data file carry.
TEST_F(DeviceFontFileTest, StoredLayoutIsByteExact) {
  GDeviceFontDescription font = Sample({9});
  // Serial numbers are cleared so that the stored bytes can be compared with constants.
  font.ClearSerialNumbers();
  Bytes expected;
  // Appends a value low byte first: 855, which is 0x0357, in two bytes gives 57 03.
  auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) expected.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  put(0x8888, 4);
  put(855, 2);
  for (uint32_t word : {1u, 0u, 0u, 2u}) put(word, 4);
  put(7, 4);
  for (char c : std::string("Courier")) expected.push_back(static_cast<uint8_t>(c));
  put(4, 4);
  for (char c : std::string("ROM1")) expected.push_back(static_cast<uint8_t>(c));
  // The primary symbol set, then the list as its count and its single code, 9.
  for (uint32_t word : {4u, 1u, 9u}) put(word, 4);
  put(700, 2);
  for (uint32_t word : {1u, 0x30u, 1u, 2u}) put(word, 4);
  put(12, 2);
  put(3, 2);
  put(4, 4);
  EXPECT_EQ(Save(&font), expected);
}

TEST_F(DeviceFontFileTest, VersionOneRestoresWithoutExtraValueAndStorageCode) {
  GDeviceFontDescription font = Sample();
  Bytes bytes = Save(&font);
  // The version follows a 4-byte mark, a 2-byte class number and three 4-byte words, so it starts
  // at offset 18. Being stored low byte first, it changes from 2 to 1 with a single byte.
  const size_t version = 4 + 2 + 12;
  bytes[version] = 1;
  // Version one ends before the 2-byte extra value and the 4-byte storage code, 6 bytes in all.
  bytes.resize(bytes.size() - 6);
  std::unique_ptr<GDeviceFontDescription> restored(Restore(bytes));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->ExtraValue(), 0);
  EXPECT_EQ(restored->StorageCode(), 0);
  EXPECT_EQ(restored->Weight(), 700);
  EXPECT_EQ(restored->SymbolSets().Items(), (std::vector<int32_t>{4, 3}));
}

TEST_F(DeviceFontFileTest, SymbolSetCountBeyondTheDataFailsTheRestore) {
  GDeviceFontDescription font = Sample();
  Bytes bytes = Save(&font);
  // Adds up to 45: the 18 bytes before the version, the version, "Courier" and "ROM1" with their
  // lengths, and the primary symbol set. Setting the top byte at 48 turns the count of 2 into
  // 0x7F000002, far more than the file holds.
  const size_t count = 4 + 2 + 12 + 4 + 4 + 7 + 4 + 4 + 4;
  bytes[count + 3] = 0x7F;
  EXPECT_EQ(Restore(bytes), nullptr);
}

TEST(GDeviceFontDescriptionTest, SymbolSetOrderTakesPartInEquivalence) {
  GDeviceFontDescription a = Sample({4, 3});
  GDeviceFontDescription b = Sample({3, 4});
  EXPECT_FALSE(a.IsEquivalentTo(&b));
}

TEST(GDeviceFontDescriptionTest, AssignmentCopiesMoreSymbolSetsThanTheInitialRoom) {
  GIntList many(64);
  // A hundred codes outgrow the room of 64, so both the list and the assigned copy have to grow.
  for (int32_t i = 0; i < 100; ++i) many.Append(i);
  GDeviceFontDescription source(GDeviceFontDescription::Fields{}, many);
  GDeviceFontDescription target;
  target = source;
  EXPECT_EQ(target.SymbolSets().Count(), 100);
  EXPECT_TRUE(target.IsEquivalentTo(&source));
}

TEST(GIntListTest, RemovalsKeepTheOrderOfTheRest) {
  GIntList list = ListOf({1, 2, 1, 3, 1});
  EXPECT_EQ(list.CountOf(1), 3);
  EXPECT_TRUE(list.RemoveFirst(1));
  EXPECT_EQ(list.Items(), (std::vector<int32_t>{2, 1, 3, 1}));
  list.RemoveAll(1);
  EXPECT_EQ(list.Items(), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(list.IndexOf(3), 1);
  EXPECT_FALSE(list.RemoveFirst(9));
}

}  // namespace
