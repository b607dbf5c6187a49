/*
 * Checks the functions that read print settings out of a tree and those that translate a setting
 * through a value map. The getters are given a tree, search it for the settings attribute and pick
 * a reader by level; a missing attribute, a class that doesn't fit or an index out of range gives
 * kNoTintoraValue. The map lookups instead answer 0 or an empty string when nothing suitable is
 * found. The trees are built in memory, and the raw pointers taken from them are valid while their
 * GCountedPtr lives.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/colour/GTintoraAttribute.h"
#include "model/colour/GTintoraEnhancedAttribute.h"
#include "model/colour/GTintoraEnhancedAttributeVer2.h"
#include "model/colour/TintoraAccessors.h"
#include "model/core/GCountedPtr.h"
#include "model/core/MAssociationList.h"
#include "model/core/MPersistentAssociation.h"
#include "model/core/MPersistentComposite.h"

namespace model::test {
namespace {

// A settings tree holding the given settings attribute (if any) one level down.
GCountedPtr TreeWith(MPersistentObject* settings) {
  // The settings sit under a second composite, so a getter that looks at the root's direct
  // children alone would fail. The new objects are handed over to the tree, and callers don't
  // delete them.
  auto* tree = new MPersistentComposite(1);
  auto* options = new MPersistentComposite(2);
  if (settings != nullptr) options->Add(settings);
  tree->Add(options);
  return GCountedPtr(tree);
}

using Getter = std::function<uint16_t(MPersistentObject*)>;

// Gives the getters one signature so that a test can loop over them. Ten take no level; the other
// seven are bound to levels 3 and 4, which select different readers, making 24 in all.
std::vector<Getter> AllGetters() {
  std::vector<Getter> getters = {GetTextColorMapSetting,      GetGraphicsColorMapSetting,     GetPhotoColorMapSetting,
                                 GetTextHalftoneSetting,      GetGraphicsHalftoneSetting,     GetPhotoHalftoneSetting,
                                 GetTextSRGBExtensionSetting, GetGraphicsSRGBExtensionSetting, GetPhotoSRGBExtensionSetting,
                                 GetSRGBColorSetting};
  for (int32_t level : {3, 4}) {
    for (auto byLevel : {GetTextEnhancedHalftoneSetting, GetGraphicsEnhancedHalftoneSetting,
                         GetPhotoEnhancedHalftoneSetting, GetTextNeutralGraysSetting, GetGraphicsNeutralGraysSetting,
                         GetPhotoNeutralGraysSetting, GetEdgeControlSetting}) {
      // level is captured by value because the loop variable is gone by the time the getter runs.
      getters.push_back([byLevel, level](MPersistentObject* tree) { return byLevel(tree, level); });
    }
  }
  return getters;
}

TEST(TintoraAccessorsTest, TreeWithoutSettingsAnswersNoValueFromEveryGetter) {
  const GCountedPtr tree = TreeWith(nullptr);
  for (const Getter& get : AllGetters()) EXPECT_EQ(get(tree.Target()), kNoTintoraValue);
  for (const Getter& get : AllGetters()) EXPECT_EQ(get(nullptr), kNoTintoraValue);
  // Something else under the settings id is no settings attribute.
  const GCountedPtr other = TreeWith(new GValueAttribute(3, attr::kTintoraSettings));
  for (const Getter& get : AllGetters()) EXPECT_EQ(get(other.Target()), kNoTintoraValue);
}

TEST(TintoraAccessorsTest, LevelOneGettersReadTheColorMapAndHalftoneTables) {
  // The bytes are pairs of colour map and halftone for text, graphics and photo, so the graphics
  // halftone is at 1 * 2 + 1 = 3 and holds 4.
  const GCountedPtr tree = TreeWith(new GTintoraAttribute(attr::kTintoraSettings, {1, 2, 3, 4, 255, 0}));
  MPersistentObject* t = tree.Target();
  EXPECT_EQ(GetTextColorMapSetting(t), 1);
  EXPECT_EQ(GetTextHalftoneSetting(t), 2);
  EXPECT_EQ(GetGraphicsColorMapSetting(t), 3);
  EXPECT_EQ(GetGraphicsHalftoneSetting(t), 4);
  EXPECT_EQ(GetPhotoColorMapSetting(t), 255);
  EXPECT_EQ(GetPhotoHalftoneSetting(t), 0);
  // The first argument picks one of three pairs, so 3 is past the end.
  EXPECT_EQ(GetTintoraValue(3, 0, t), kNoTintoraValue);
  // Accepted without a byte written: there is no setting to answer.
  EXPECT_EQ(GetTintoraValue(0, 2, t), kNoTintoraValue);
  // The enhanced readers check the class of the stored object.
  EXPECT_EQ(GetSRGBColorSetting(t), kNoTintoraValue);
  EXPECT_EQ(GetTextNeutralGraysSetting(t, 3), kNoTintoraValue);
  EXPECT_EQ(GetTextSRGBExtensionSetting(t), kNoTintoraValue);
}

TEST(TintoraAccessorsTest, LevelSelectsTheReaderByItsLowByte) {
  // Eight distinct values show which position was read: text neutral grays at 0, photo halftone at
  // 5, edge control at 6 and the sRGB colour at 7.
  const GCountedPtr enhanced =
      TreeWith(new GTintoraEnhancedAttribute(attr::kTintoraSettings, {10, 11, 12, 13, 14, 15, 16, 17}));
  MPersistentObject* t = enhanced.Target();
  EXPECT_EQ(GetTextNeutralGraysSetting(t, 3), 10);
  // 259 is 0x103, whose low byte is 3, so this is read as level 3.
  EXPECT_EQ(GetPhotoEnhancedHalftoneSetting(t, 259), 15);
  EXPECT_EQ(GetEdgeControlSetting(t, 3), 16);
  EXPECT_EQ(GetSRGBColorSetting(t), 17);
  // Level 4 selects the reader for the second version's class, which doesn't accept this object.
  EXPECT_EQ(GetTextNeutralGraysSetting(t, 4), kNoTintoraValue);
  EXPECT_EQ(GetTintoraEnhancedValue(0, 4, t), kNoTintoraValue);
  EXPECT_EQ(GetTintoraEnhancedValue(3, 0, t), kNoTintoraValue);
  // Every level answers the level-1 reader from its inherited tables.
  EXPECT_EQ(GetTextColorMapSetting(t), 15);

  // Here the groups have three entries: neutral grays, halftone and sRGB extension. The graphics
  // group starts at 3, the photo extension is at 2 * 3 + 2 = 8, and edge control follows at 9.
  const GCountedPtr ver2 =
      TreeWith(new GTintoraEnhancedAttributeVer2(attr::kTintoraSettings, {20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
  t = ver2.Target();
  EXPECT_EQ(GetGraphicsNeutralGraysSetting(t, 4), 23);
  EXPECT_EQ(GetGraphicsEnhancedHalftoneSetting(t, 4), 24);
  EXPECT_EQ(GetPhotoSRGBExtensionSetting(t), 28);
  // Level 1 reaches the same reader as level 4, while level 3 below selects the other one and
  // finds no value.
  EXPECT_EQ(GetEdgeControlSetting(t, 1), 29);
  EXPECT_EQ(GetEdgeControlSetting(t, 3), kNoTintoraValue);
  EXPECT_EQ(GetSRGBColorSetting(t), kNoTintoraValue);
}

class ValueMapTest : public ::testing::Test {
 protected:
  // Records two numbers in the halftone map and a string in the sRGB map, but adds no colour map
  // table, so one fixture covers a hit, a missing key, a missing map and a value of the wrong
  // type.
  void SetUp() override {
    auto* tree = new MPersistentComposite(1);
    auto* values = new MAssociationList(attr::kHalftoneValueMap);
    values->Add(new MPersistentAssociation(new GValueAttribute(40, 0), new GValueAttribute(3, 0), 0));
    values->Add(new MPersistentAssociation(new GValueAttribute(4464, 0), new GValueAttribute(-9, 0), 0));
    auto* strings = new MAssociationList(attr::kSRGBValueMap);
    strings->Add(new MPersistentAssociation(new GValueAttribute(98, 0), new GStringAttribute("sRGB", 0), 0));
    tree->Add(values);
    tree->Add(strings);
    tree_.Reset(tree);
  }

  // Holds the tree for the length of a test; the maps inside it are reached through this pointer.
  GCountedPtr tree_;
};

TEST_F(ValueMapTest, LookupsAnswerTheRecordedValueOrZeroAndEmpty) {
  EXPECT_EQ(MapHalftoneValue(tree_, 40), 3);
  EXPECT_EQ(LookupMappedValue(attr::kHalftoneValueMap, tree_, 40), 3);
  // The key is taken as 16 bits: 70000 looks up 4464.
  EXPECT_EQ(LookupMappedValue(attr::kHalftoneValueMap, tree_, 70000), -9);
  // The key is missing here and the whole map in the next line. Both give 0, so a caller can't
  // tell them from a recorded 0.
  EXPECT_EQ(MapHalftoneValue(tree_, 41), 0);
  EXPECT_EQ(MapColorMapValue(tree_, 40), 0);
  EXPECT_EQ(LookupMappedString(attr::kSRGBValueMap, tree_, 98), OLCString("sRGB"));
  EXPECT_EQ(LookupMappedString(attr::kSRGBValueMap, tree_, 97), OLCString());
  // A string where a number is expected, and the reverse, are no value.
  EXPECT_EQ(MapSRGBColorValue(tree_, 98), 0);
  EXPECT_EQ(LookupMappedString(attr::kHalftoneValueMap, tree_, 40), OLCString());
  EXPECT_EQ(MapHalftoneValue(GCountedPtr(), 40), 0);
}

}  // namespace
}  // namespace model::test
