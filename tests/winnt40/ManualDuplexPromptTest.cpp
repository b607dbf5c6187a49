// When a finished document asks the user to turn the sheets over: the decision on a Z410c
// printer (duplex unit installed, transparencies, labels and envelopes printed on one side
// only), its settings changed case by case.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "SettingChoices.h"
#include "UIDriverFixture.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/media/GCustomMediaSize.h"
#include "model/media/MediaUnit.h"
#include "winnt40/GManualDuplexPrompt.h"

namespace winnt40test {
namespace {

// Paper codes of the duplex unit's list in these tests, and one it does not take.
constexpr int16_t kListedSize = 1;
// The list built in SetUp holds codes 1 and 2, so 3 stands for a size the unit has to refuse.
constexpr int16_t kUnlistedSize = 3;
// This code is not in the unit's list either. Its case leaves FitToOtherSizeChoice at 0 and still
// expects no prompt, because the listed target size is what counts for it.
constexpr int16_t kFittedPaperSize = 21;
constexpr int16_t kFittingCustomSize = 0x4001;
constexpr int16_t kTinyCustomSize = 0x4002;

// Holds one driver on the test printer together with its default settings. The tests edit those
// settings in place and then ask GManualDuplexPrompt about them, so a value put there stays until
// it is overwritten or removed.
class ManualDuplexPromptTest : public UIDriverTest {
 protected:
  // The base fixture comes first because the printer is opened on what it sets up. A skip raised
  // there only leaves the base SetUp, hence the check before going on.
  void SetUp() override {
    UIDriverTest::SetUp();
    if (IsSkipped()) return;
    driver_ = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
    ASSERT_NE(driver_, nullptr);
    settings_ = driver_->GetDefaultSettings();
    ASSERT_NE(settings_, nullptr);
    auto* list = new GAttributeComposite(attr::kDuplexMediaList);
    list->Add(new GValueAttribute(kListedSize, 0));
    list->Add(new GValueAttribute(2, 0));
    driver_->GetConfiguration()->Add(list);
    // Custom sizes of 8.5 by 11 inches (inside the unit's limits) and 2 by 3 inches.
    MPersistentObject* custom = settings_->FindById(attr::kCustomMediaSizes);
    ASSERT_NE(custom, nullptr);
    // Width and height are counted in units of the 600 by 600 resolution: 5100 / 600 is 8.5 inches
    // and 6600 / 600 is 11. The tiny size works out the same way, 1200 / 600 = 2 and 1800 / 600 =
    // 3.
    custom->Add(new GCustomMediaSize(kFittingCustomSize, OLCString("Fits"), 600, 600, kMicrometre, 5100, 6600, 0));
    custom->Add(new GCustomMediaSize(kTinyCustomSize, OLCString("Tiny"), 600, 600, kMicrometre, 1200, 1800, 0));
  }
  // The driver goes before the base fixture takes down what it was opened on. settings_ came from
  // the driver and must not be used after this.
  void TearDown() override {
    driver_.reset();
    UIDriverTest::TearDown();
  }
  // Sets the value where the settings hold it, else adds it at their top.
  void Put(int32_t id, int16_t value) { SetChoice(*settings_, id, value); }
  // The media type must already be in the settings as a string attribute, since this changes it
  // and does not add one. A failed assertion returns from this helper only, so the calling test
  // runs on.
  void PutMediaType(const char* name) {
    auto* type = dynamic_cast<GStringAttribute*>(settings_->FindById(attr::kMediaType));
    ASSERT_NE(type, nullptr);
    type->SetValue(OLCString(name));
  }

  std::unique_ptr<GNTUIDriver> driver_;
  MPersistentObject* settings_ = nullptr;
};

// One row of the table: the page count and n-up passed to IsWanted, the values put in the
// settings, and the answer expected. An empty active means that the attribute is taken out
// altogether, which differs from holding 0.
struct Case {
  const char* name;
  int32_t pages;
  int32_t nUp;
  int16_t booklet;
  std::optional<int16_t> active;  // ManualDuplexActive, when the settings hold it
  int16_t duplexUnit;
  int16_t straightPath;
  const char* mediaType;
  int16_t paperSize;
  int16_t fitToOther;
  int16_t targetSize;
  bool wanted;
};

// Most rows change one thing against a neighbour. Sides are pages divided by n-up, rounded up: 3
// pages 2-up need 2 sides and may prompt, 2 pages 2-up need 1 and do not. A booklet prompts even
// for one page. With the duplex unit at 1, the prompt returns only where the unit cannot take the
// job.
TEST_F(ManualDuplexPromptTest, ThePromptFollowsThePagesAndWhatTheDuplexUnitCanPrint) {
  const Case cases[] = {
      {"two pages 2-up fill one side", 2, 2, 0, 1, 0, 0, "Plain", kListedSize, 0, 0, false},
      {"three pages 2-up fill two sides", 3, 2, 0, 1, 0, 0, "Plain", kListedSize, 0, 0, true},
      {"the duplex unit prints three pages itself", 3, 2, 0, 1, 1, 0, "Plain", kListedSize, 0, 0, false},
      {"a one-page booklet", 1, 0, 1, 1, 0, 0, "Plain", kListedSize, 0, 0, true},
      {"without ManualDuplexActive", 3, 0, 1, std::nullopt, 0, 0, "Plain", kListedSize, 0, 0, false},
      {"ManualDuplexActive 0 is still held", 3, 0, 0, 0, 0, 0, "Plain", kListedSize, 0, 0, true},
      {"one page, n-up 0 taken as 1", 1, 0, 0, 1, 0, 0, "Plain", kListedSize, 0, 0, false},
      {"two pages, n-up 0 taken as 1", 2, 0, 0, 1, 0, 0, "Plain", kListedSize, 0, 0, true},
      {"the unit cannot turn transparencies", 3, 0, 0, 1, 1, 0, "Transparency", kListedSize, 0, 0, true},
      {"the straight paper path bypasses the unit", 3, 0, 0, 1, 1, 1, "Plain", kListedSize, 0, 0, true},
      {"a duplex unit value other than 1", 3, 0, 0, 1, 2, 0, "Plain", kListedSize, 0, 0, true},
      {"a size the unit does not take", 3, 0, 0, 1, 1, 0, "Plain", kUnlistedSize, 0, 0, true},
      {"fitted: the target size is taken", 3, 0, 0, 1, 1, 0, "Plain", kUnlistedSize, 1, kListedSize, false},
      {"fitted onto a size the unit does not take", 3, 0, 0, 1, 1, 0, "Plain", kListedSize, 1, kUnlistedSize, true},
      {"a paper size always fitted", 3, 0, 0, 1, 1, 0, "Plain", kFittedPaperSize, 0, kListedSize, false},
      {"a custom size inside the unit's limits", 3, 0, 0, 1, 1, 0, "Plain", kFittingCustomSize, 0, 0, false},
      {"a custom size below the unit's limits", 3, 0, 0, 1, 1, 0, "Plain", kTinyCustomSize, 0, 0, true},
  };
  // All rows share one settings object, so each pass writes every value again; a value left out
  // here would leak from the row before.
  for (const Case& c : cases) {
    // Put can only set a value, so absence has to be made by removing the attribute. The removed
    // object belongs to the caller, hence the delete.
    delete settings_->RemoveById(attr::kManualDuplexActive);
    if (c.active) Put(attr::kManualDuplexActive, *c.active);
    Put(attr::kBookletPrintingChoice, c.booklet);
    Put(attr::kDuplexUnit, c.duplexUnit);
    Put(attr::kStraightPaperPath, c.straightPath);
    Put(attr::kPaperSize, c.paperSize);
    Put(attr::kFitToOtherSizeChoice, c.fitToOther);
    Put(attr::kTargetSizeChoice, c.targetSize);
    PutMediaType(c.mediaType);
    EXPECT_EQ(GManualDuplexPrompt::IsWanted(*driver_, settings_, c.pages, c.nUp), c.wanted) << c.name;
  }
}

TEST_F(ManualDuplexPromptTest, WithoutSettingsNothingIsAsked) {
  // Five pages at one per side would need several sides, so the answer false comes from the null
  // settings and not from the page count.
  EXPECT_FALSE(GManualDuplexPrompt::IsWanted(*driver_, nullptr, 5, 1));
}

}  // namespace
}  // namespace winnt40test
