/*
 * Checks the helpers that read and write settings by id in a tree of model objects. The fixture
 * builds a fresh tree for each test, so neither test sees what the other changed. One test holds
 * the readers against a table of expected answers; the other changes the tree call by call, so its
 * later expectations rest on its earlier calls and the order matters.
 */
#include "model/attributes/AttributeAccess.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GEnumAttribute.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValue32Attribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentComposite.h"
#include "model/values/GSelectionString.h"

namespace model::test {
namespace {

// One attribute of every kind a setting is held by, each under its own id, one of them
// nested a level down (a selection is no attribute, so the tree is a plain composite).
enum Id : int32_t { kValue = 1, kRange, kValue32, kSelection, kChoice, kString, kNested, kMissing, kGroup };

class AttributeAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each object is handed over as a bare new pointer and not deleted here, so its release is
    // left to the tree.
    tree_.Add(new GValueAttribute(int16_t{-7}, kValue));
    tree_.Add(new GRangeAttribute(1, 999, 1, 25, kRange));
    tree_.Add(new GValue32Attribute(0x12345, kValue32));
    tree_.Add(new GSelectionString("LOW", 3, kSelection));
    auto* choice = new GEnumAttribute(kChoice);
    choice->Add(new GValueAttribute(int16_t{10}, 0));
    choice->Add(new GValueAttribute(int16_t{20}, 0));
    // The options carry id 0, outside the ids looked up here. One step moves the selection from 10
    // to 20, which is why the choice is later expected to read 20.
    choice->SelectNext();
    tree_.Add(choice);
    tree_.Add(new GStringAttribute("Plain", kString));
    auto* group = new GAttributeComposite(kGroup);
    // This value is reachable only through the group, so a lookup that stopped at the top level
    // would miss it.
    group->Add(new GValueAttribute(int16_t{4}, kNested));
    tree_.Add(group);
  }

  MPersistentComposite tree_;
};

// Each reader takes the kinds it names and answers nothing for the others.
TEST_F(AttributeAccessTest, EachReaderTakesItsKindsOnly) {
  // The value column is 16 bits wide and the number column 32. 0x12345 is 74565, too large for
  // int16_t, so kValue32 is expected to answer as a number only.
  const struct {
    int32_t id;
    std::optional<int16_t> value;
    std::optional<int32_t> number;
    std::optional<std::string> text;
  } cases[] = {
      {kValue, -7, -7, std::nullopt},
      {kRange, 25, 25, std::nullopt},
      {kValue32, std::nullopt, 0x12345, std::nullopt},
      {kSelection, std::nullopt, 3, "LOW"},
      {kChoice, std::nullopt, 20, std::nullopt},
      {kString, std::nullopt, std::nullopt, "Plain"},
      {kNested, 4, 4, std::nullopt},
      {kMissing, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AttributeAccess::Value(&tree_, c.id), c.value) << c.id;
    EXPECT_EQ(AttributeAccess::Number(&tree_, c.id), c.number) << c.id;
    EXPECT_EQ(AttributeAccess::Text(&tree_, c.id), c.text) << c.id;
    // No setting in the table holds 99, so a 99 here can only be the fallback.
    EXPECT_EQ(AttributeAccess::ValueOr(&tree_, c.id, 99), c.value.value_or(99)) << c.id;
  }
  EXPECT_EQ(AttributeAccess::Value(nullptr, kValue), std::nullopt);
  EXPECT_EQ(AttributeAccess::Number(nullptr, kValue), std::nullopt);
  ASSERT_NE(AttributeAccess::String(&tree_, kString), nullptr);
  EXPECT_EQ(AttributeAccess::String(&tree_, kSelection), nullptr) << "a selection is not a string attribute";
  // The id exists but holds a plain value: Find must match the type as well as the id.
  EXPECT_EQ(AttributeAccess::Find<GRangeAttribute>(&tree_, kValue), nullptr);
  ASSERT_NE(AttributeAccess::Selected(&tree_, kChoice), nullptr);
  EXPECT_EQ(AttributeAccess::NumberOf(AttributeAccess::Selected(&tree_, kChoice)), 20);
}

// The setters change a value or a range only; the adding and replacing ones differ in what
// they do with an attribute of another kind.
TEST_F(AttributeAccessTest, SettersChangeValuesAndRangesOnly) {
  EXPECT_TRUE(AttributeAccess::SetValue(&tree_, kNested, 5));
  EXPECT_EQ(AttributeAccess::Value(&tree_, kNested), 5);
  // Clamping still counts as success: 2000 is stored as 999 and the call returns true.
  EXPECT_TRUE(AttributeAccess::SetValue(&tree_, kRange, 2000));
  EXPECT_EQ(AttributeAccess::Value(&tree_, kRange), 999) << "a range clamps into its limits";
  EXPECT_FALSE(AttributeAccess::SetValue(&tree_, kString, 1));
  EXPECT_FALSE(AttributeAccess::SetValue(&tree_, kMissing, 1));
  EXPECT_EQ(AttributeAccess::Value(&tree_, kMissing), std::nullopt) << "SetValue adds nothing";

  AttributeAccess::SetOrAddValue(&tree_, kMissing, 3);
  EXPECT_EQ(AttributeAccess::Value(&tree_, kMissing), 3);
  // A null tree must be tolerated; getting past this call is the whole check.
  AttributeAccess::SetOrAddValue(nullptr, kMissing, 3);

  AttributeAccess::PutValue(tree_, kString, 6);
  EXPECT_EQ(AttributeAccess::Value(&tree_, kString), 6) << "PutValue replaces another kind";
  // SetValue turned the same 2000 into 999 above. Here the number must survive unclamped.
  AttributeAccess::PutValue(tree_, kRange, 2000);
  EXPECT_EQ(AttributeAccess::Value(&tree_, kRange), 2000) << "and a range that leaves the value out";

  // kValue still holds the -7 from SetUp, while kNested was set to 5 above, so the copy is
  // visible.
  AttributeAccess::CopyValue(&tree_, kValue, &tree_, kNested);
  EXPECT_EQ(AttributeAccess::Value(&tree_, kNested), -7);
}

}  // namespace
}  // namespace model::test
