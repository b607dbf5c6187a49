/*
 * Checks three levels of colour settings: their defaults, which pairs of object type and kind each
 * level answers, and the bytes each writes to a file. Levels 1, 3 and 4 in the tables below are
 * GTintoraAttribute, GTintoraEnhancedAttribute and GTintoraEnhancedAttributeVer2. The two higher
 * levels derive from level 1 but keep tables of their own, and the static type of the object in a
 * call picks the table that is used. The file tests save an object, edit bytes at a fixed offset
 * and restore the result.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "model/ModelFileFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/colour/GTintoraAttribute.h"
#include "model/colour/GTintoraEnhancedAttribute.h"
#include "model/colour/GTintoraEnhancedAttributeVer2.h"
#include "ol/persistence/OLFactory.h"

namespace model::test {
namespace {

class TintoraFileTest : public ModelFileFixture {};

// Magic, class id, root part, attribute part (version and changed flag).
constexpr size_t kTintoraAttributeEnd = 4 + 2 + 12 + 8;

// Level-1 defaults: the job item has colour maps one higher.
TEST(TintoraAttributeTest, IdConstructorsGiveTheDefaultsOfEachLevel) {
  // The parameter is a level-1 reference, so this reads the level-1 tables whatever object is
  // passed in.
  auto read = [](const GTintoraAttribute& a, int32_t type, int32_t kind) {
    uint8_t value = 0;
    EXPECT_EQ(a.GetValue(type, kind, &value), 1);
    return value;
  };
  const GTintoraAttribute plain(300);
  const GTintoraAttribute jobItem(attr::kJobItem227);
  for (int type = 0; type < 3; ++type) {
    EXPECT_EQ(read(plain, type, 0), (std::array<uint8_t, 3>{15, 21, 31}[type]));
    EXPECT_EQ(read(jobItem, type, 0), (std::array<uint8_t, 3>{16, 22, 32}[type]));
    EXPECT_EQ(read(plain, type, 1), (std::array<uint8_t, 3>{40, 50, 62}[type]));
  }
  const GTintoraEnhancedAttribute enhanced(attr::kTintoraSettings);
  const GTintoraEnhancedAttributeVer2 ver2(attr::kTintoraSettings);
  std::vector<uint8_t> enhancedValues;
  std::vector<uint8_t> ver2Values;
  // Kind 2 is asked with type 3, the page, because level 4 has one such value and refuses kind 0
  // or 1 for the page.
  for (auto [type, kind] : std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 2}}) {
    uint8_t a = 0, b = 0;
    enhanced.GetValue(type, kind, &a);
    ver2.GetValue(type, kind, &b);
    enhancedValues.push_back(a);
    ver2Values.push_back(b);
  }
  // Kind 3 is one value for the whole object at level 3 but one per object type at level 4, so the
  // second list ends up two entries longer.
  uint8_t srgb = 0;
  enhanced.GetValue(3, 3, &srgb);
  enhancedValues.push_back(srgb);
  for (int type = 0; type < 3; ++type) {
    ver2.GetValue(type, 3, &srgb);
    ver2Values.push_back(srgb);
  }
  EXPECT_EQ(enhancedValues, (std::vector<uint8_t>{70, 41, 80, 51, 91, 61, 95, 98}));
  EXPECT_EQ(ver2Values, (std::vector<uint8_t>{70, 41, 80, 51, 91, 61, 95, 100, 103, 106}));
  // Through the level-1 operation an enhanced object shows its inherited tables.
  EXPECT_EQ(read(static_cast<const GTintoraAttribute&>(enhanced), 0, 0), 15);
}

// An id constructor fills in defaults, while an object from the factory starts at zero so that a
// restore can fill it. The 0xAA start value proves that the byte was really written.
TEST(TintoraAttributeTest, FactoryObjectsAreZeroed) {
  for (uint16_t classId : {GTintoraAttribute::kClassId, GTintoraEnhancedAttribute::kClassId,
                           GTintoraEnhancedAttributeVer2::kClassId}) {
    SCOPED_TRACE(classId);
    std::unique_ptr<GTintoraAttribute> made(dynamic_cast<GTintoraAttribute*>(OLFactoryCreate(classId)));
    ASSERT_NE(made, nullptr);
    uint8_t value = 0xAA;
    made->GetValue(1, 1, &value);
    EXPECT_EQ(value, 0);
  }
  // The base pointer above reaches only the inherited tables, so the table of level 4 itself needs
  // an object of that static type.
  GTintoraEnhancedAttributeVer2 ver2;
  uint8_t value = 0xAA;
  ver2.GetValue(2, 3, &value);
  EXPECT_EQ(value, 0);
}

// Each row: level, object type, kind, status, whether the byte is written.
TEST(TintoraAttributeTest, GetValueAcceptsRefusesOrLeavesTheByteAsEachLevelSays) {
  // The values count up from 1, so an expected value names its slot. At level 3 type 1, kind 0 is
  // slot 2 * 1 + 0 = 2 and reads 3. At level 4 each type has three slots, so type 2, kind 3 is
  // slot 3 * 2 + 2 = 8 and reads 9.
  const GTintoraAttribute level1(1, {1, 2, 3, 4, 5, 6});
  const GTintoraEnhancedAttribute level3(1, {1, 2, 3, 4, 5, 6, 7, 8});
  const GTintoraEnhancedAttributeVer2 level4(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  struct Case {
    int level, type, kind, status, expected;  // expected -1: byte untouched
  };
  // Status 1 does not mean that a value came back: level 1 accepts kind 2, and levels 3 and 4
  // accept kind 4, yet leave the byte alone. A caller must therefore set the byte before the call.
  const Case cases[] = {
      {1, 0, 0, 1, 1},  {1, 2, 1, 1, 6},  {1, 0, 2, 1, -1}, {1, 3, 0, 0, -1}, {1, 0, 3, 0, -1}, {1, -1, 0, 0, -1},
      {3, 1, 0, 1, 3},  {3, 2, 1, 1, 6},  {3, 3, 2, 1, 7},  {3, 0, 3, 1, 8},  {3, 0, 4, 1, -1}, {3, 0, 5, 0, -1},
      {3, 4, 2, 0, -1},
      // The page has no per-object setting: refused instead of reading past the table.
      {3, 3, 0, 0, -1}, {3, 3, 1, 0, -1},
      {4, 0, 0, 1, 1},  {4, 0, 1, 1, 2},  {4, 0, 3, 1, 3},  {4, 2, 3, 1, 9},  {4, 3, 2, 1, 10}, {4, 1, 4, 1, -1},
      {4, 3, 3, 0, -1}, {4, 3, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.level << " " << c.type << " " << c.kind);
    uint8_t value = 0xEE;
    int32_t status = c.level == 1   ? level1.GetValue(c.type, c.kind, &value)
                     : c.level == 3 ? level3.GetValue(c.type, c.kind, &value)
                                    : level4.GetValue(c.type, c.kind, &value);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(value, c.expected < 0 ? 0xEE : c.expected);
  }
}

// At level 3 the kind 2 value ignores the object type, so 44 stored through type 2 is read back
// through type 0.
TEST(TintoraAttributeTest, SetValueStoresOnlyWhatGetValueReads) {
  GTintoraEnhancedAttribute enhanced(1);
  EXPECT_EQ(enhanced.SetValue(2, 2, 44), 1);
  EXPECT_EQ(enhanced.SetValue(3, 0, 45), 0);
  uint8_t value = 0;
  enhanced.GetValue(0, 2, &value);
  EXPECT_EQ(value, 44);
  GTintoraAttribute plain(1);
  EXPECT_EQ(plain.SetValue(3, 0, 9), 0);
  EXPECT_EQ(plain.SetValue(1, 0, 9), 1);
  plain.GetValue(1, 0, &value);
  EXPECT_EQ(value, 9);
}

TEST(TintoraAttributeTest, SameValuesIgnoresTheAttributeIdWhileEquivalenceDoesNot) {
  const GTintoraAttribute a(1, {1, 2, 3, 4, 5, 6});
  const GTintoraAttribute b(2, {1, 2, 3, 4, 5, 6});
  EXPECT_TRUE(a.SameValues(&b));
  EXPECT_FALSE(a.IsEquivalentTo(&b));
  // Objects of different levels do not have the same values, even where the first six numbers
  // agree.
  const GTintoraEnhancedAttribute c(1, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_FALSE(a.SameValues(&c));
  GTintoraEnhancedAttribute d(1);
  d.CopyValues(&c);
  EXPECT_TRUE(d.IsEquivalentTo(&c));
}

// Writing through the base reference changes only the inherited level-1 table. An enhanced object
// neither compares nor saves that table, so the 99 is invisible to equivalence and lost in the
// file.
TEST_F(TintoraFileTest, EnhancedLevelsStoreOnlyTheirOwnTables) {
  GTintoraEnhancedAttribute enhanced(attr::kTintoraSettings);
  const GTintoraEnhancedAttribute unchanged(enhanced);
  static_cast<GTintoraAttribute&>(enhanced).SetValue(0, 0, 99);
  EXPECT_TRUE(enhanced.IsEquivalentTo(&unchanged));
  std::unique_ptr<GTintoraEnhancedAttribute> restored(Restore<GTintoraEnhancedAttribute>(Save(&enhanced)));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsEquivalentTo(&unchanged));
  uint8_t value = 0;
  static_cast<const GTintoraAttribute&>(*restored).GetValue(0, 0, &value);
  EXPECT_EQ(value, 0);  // the factory's zero, not the unsaved 99
}

TEST_F(TintoraFileTest, SettingsAreStoredAsSixteenBitValuesAndRestoreTheirLowByte) {
  GTintoraAttribute level1(4, {1, 2, 3, 4, 5, 255});
  Bytes bytes = Save(&level1);
  ASSERT_EQ(bytes.size(), level1.RecursiveStoredSize());
  // What follows the offset is the level's own part: a 32-bit version, then each setting as 16
  // bits, low byte first.
  const Bytes own(bytes.begin() + kTintoraAttributeEnd, bytes.end());
  EXPECT_EQ(own, (Bytes{1, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 255, 0}));
  // These are the two bytes of the first setting. They make it 0x1234, of which only 0x34 fits the
  // 8-bit field.
  bytes[kTintoraAttributeEnd + 4] = 0x34;
  bytes[kTintoraAttributeEnd + 5] = 0x12;
  std::unique_ptr<GTintoraAttribute> restored(Restore<GTintoraAttribute>(bytes));
  ASSERT_NE(restored, nullptr);
  uint8_t value = 0;
  restored->GetValue(0, 0, &value);
  EXPECT_EQ(value, 0x34);

  GTintoraEnhancedAttributeVer2 ver2(4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(Save(&ver2).size(), ver2.RecursiveStoredSize());
  // Level 1 writes 4 + 6 * 2 = 16 bytes of its own and level 4 writes 4 + 10 * 2 = 24. The level-1
  // part is replaced, not added to.
  EXPECT_EQ(ver2.StoredSize(), GTintoraAttribute().StoredSize() - 16 + 24);
}

TEST_F(TintoraFileTest, AnotherStoredVersionKeepsTheFactoryFields) {
  const std::vector<std::function<MPersistentObject*()>> makes = {
      [] { return new GTintoraAttribute(4, {1, 2, 3, 4, 5, 6}); },
      [] { return new GTintoraEnhancedAttribute(4, {1, 2, 3, 4, 5, 6, 7, 8}); },
  };
  for (const auto& make : makes) {
    std::unique_ptr<MPersistentObject> object(make());
    SCOPED_TRACE(object->ClassId());
    Bytes bytes = Save(object.get());
    // This is the low byte of the own version. With 2 there the settings are not taken over,
    // though the restore still succeeds.
    bytes[kTintoraAttributeEnd] = 2;
    std::unique_ptr<MPersistentObject> restored(Restore<MPersistentObject>(bytes));
    ASSERT_NE(restored, nullptr);
    std::unique_ptr<OLCollectable> fresh(OLFactoryCreate(object->ClassId()));
    auto* freshObject = dynamic_cast<MPersistentObject*>(fresh.get());
    // The id comes from the root part, which is still read, so the fresh object needs it before
    // the two can be equivalent.
    freshObject->SetId(restored->Id());
    EXPECT_TRUE(restored->IsEquivalentTo(freshObject));
    EXPECT_FALSE(restored->IsEquivalentTo(object.get()));
  }
}

}  // namespace
}  // namespace model::test
