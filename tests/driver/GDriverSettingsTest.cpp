/*
 * Tests two decisions the driver makes about settings: whether physical settings still match a
 * stored snapshot, and how old quick-set entries are carried over to the configuration's template.
 * The first test runs a table in which each row fills the service double with stored values and
 * then hands the driver a new settings tree. The second puts its own template into the driver's
 * configuration, converts a pool of two entries and reads the new pool back by attribute id.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Z410DriverTest.h"
#include "driver/GDriver.h"
#include "model/attributes/AttributeAccess.h"

namespace driver::test {
namespace {

using GDriverSettingsTest = Z410DriverTest;

// One row: what is stored, what is passed in, and the answer. expected is 1 for unchanged and 0
// for changed. Without a snapshot its duplex and bins fields are not used.
struct SnapshotCase {
  const char* what;
  const char16_t* updateType;  // null: no "LastUpdateType" stored
  bool snapshot;
  int16_t snapshotDuplex;
  int16_t duplex;
  const char* snapshotBins;
  const char* bins;
  int16_t bundles;  // 0: the settings have no Bundles
  int32_t expected;
};

TEST_F(GDriverSettingsTest, PhysicalSettingsAreComparedWithTheStoredSnapshot) {
  // The first row differs in duplex, 1 against 0, yet answers 1 because there is no snapshot to
  // compare with. Bundles of 14000 count as a change after "Admin" or "Auto" but not after "User"
  // or with no type stored. 14113 and 14119 answer 1 even after "Admin".
  const SnapshotCase cases[] = {
      {"no snapshot", u"Admin", false, 1, 0, "", "", 0, 1},
      {"same options", u"Auto", true, 1, 1, "Face-up bin", "Face-up bin", 0, 1},
      {"duplex unit changed", u"Auto", true, 1, 0, "", "", 0, 0},
      {"output bins changed", u"Auto", true, 1, 1, "Face-up bin", "", 0, 0},
      {"bundles after an administrator's update", u"Admin", true, 1, 1, "", "", 14000, 0},
      {"bundles after an automatic update", u"Auto", true, 1, 1, "", "", 14000, 0},
      {"bundles after the user's update", u"User", true, 1, 1, "", "", 14000, 1},
      {"bundles of no update (FAILED)", nullptr, true, 1, 1, "", "", 14000, 1},
      {"kept bundles value 14113", u"Admin", true, 1, 1, "", "", 14113, 1},
      {"kept bundles value 14119", u"Admin", true, 1, 1, "", "", 14119, 1},
  };
  for (const SnapshotCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both stores outlive a row. A snapshot or update type left by the row before would otherwise
    // decide this one.
    services_.namedObjects.clear();
    services_.printerStrings.clear();
    if (c.updateType != nullptr) services_.printerStrings[u"LastUpdateType"] = c.updateType;
    if (c.snapshot) {
      // The stored function keeps its own copy of the row, so it does not depend on the loop
      // variable. It builds a new tree each time it is called.
      const SnapshotCase copy = c;
      services_.namedObjects[u"PhySetting"] = [copy] {
        return Physical({{attr::kDuplexUnit, copy.snapshotDuplex}}, {{attr::kAccessoryOutputBins, copy.snapshotBins}});
      };
    }
    std::unique_ptr<GAttributeComposite> settings(
        Physical({{attr::kDuplexUnit, c.duplex}}, {{attr::kAccessoryOutputBins, c.bins}}));
    if (c.bundles != 0) settings->Add(new GValueAttribute(c.bundles, attr::kBundles));
    EXPECT_EQ(driver_->IsPhysicalSettingUnchanged(settings.get()), c.expected);
  }
  // The last row's snapshot and update type are still stored here; null settings answer 1 all the
  // same.
  EXPECT_EQ(driver_->IsPhysicalSettingUnchanged(nullptr), 1);
}

// Each old quick-set entry is rebuilt on the configuration's template; an entry of the
// template's own id keeps its name too (it would lose it if the name moved out first).
TEST_F(GDriverSettingsTest, QuicksetEntriesAreRebuiltOnTheTemplate) {
  // The template's values, Copies 1 and Duplex 0, differ from those of the entries below, so each
  // result shows which side it came from.
  auto* quicksetTemplate = new GAttributeComposite(attr::kQuicksetList);
  quicksetTemplate->Add(new GValueAttribute(1, attr::kCopies));
  quicksetTemplate->Add(new GValueAttribute(0, attr::kDuplex));
  // In place of the model's own template.
  std::unique_ptr<MPersistentObject>(driver_->GetConfiguration()->RemoveById(attr::kQuicksetList)).reset();
  driver_->GetConfiguration()->Add(quicksetTemplate);

  GAttributeComposite oldPool(0);
  auto* draft = new GAttributeComposite(0);
  draft->Add(new GValueAttribute(3, attr::kCopies));
  draft->Add(new GValueAttribute(7, attr::kEconoMode));  // not in the template: dropped
  draft->Add(new GStringAttribute("Draft", attr::kQuicksetName));
  oldPool.Add(draft);
  // This entry carries the template's own id, unlike the draft with id 0, and so leads to the
  // other outcome checked below.
  auto* standard = new GAttributeComposite(attr::kQuicksetList);
  standard->Add(new GValueAttribute(5, attr::kCopies));
  standard->Add(new GValueAttribute(9, attr::kPaperSize));
  standard->Add(new GStringAttribute("Standard", attr::kQuicksetName));
  oldPool.Add(standard);

  GAttributeComposite newPool(0);
  EXPECT_EQ(driver_->ConvertQuicksetList(oldPool, newPool), 1);
  // Must stop the test on a wrong count, since the next lines reach for elements 0 and 1.
  ASSERT_EQ(newPool.Count(), 2);
  MPersistentObject* first = newPool.Children().At(0)->Target();
  MPersistentObject* second = newPool.Children().At(1)->Target();
  EXPECT_EQ(first->Id(), 0);
  // Copies 3 comes from the entry, Duplex 0 from the template because the entry has none, and
  // EconoMode is gone because the template lacks it.
  EXPECT_EQ(AttributeAccess::Value(first, attr::kCopies), 3);
  EXPECT_EQ(AttributeAccess::Value(first, attr::kDuplex), 0);
  EXPECT_FALSE(AttributeAccess::Value(first, attr::kEconoMode).has_value());
  ASSERT_NE(AttributeAccess::String(first, attr::kQuicksetName), nullptr);
  EXPECT_EQ(AttributeAccess::String(first, attr::kQuicksetName)->CompareWithCString("Draft"), 0);
  EXPECT_EQ(second->Id(), 0);
  EXPECT_EQ(AttributeAccess::Value(second, attr::kCopies), 1);  // the template's
  // For the entry with the template's id it is the other way round: its Copies 5 gives way to the
  // template's 1, while PaperSize 9 stays although the template has none.
  EXPECT_EQ(AttributeAccess::Value(second, attr::kPaperSize), 9);
  ASSERT_NE(AttributeAccess::String(second, attr::kQuicksetName), nullptr);
  EXPECT_EQ(AttributeAccess::String(second, attr::kQuicksetName)->CompareWithCString("Standard"), 0);
}

}  // namespace
}  // namespace driver::test
