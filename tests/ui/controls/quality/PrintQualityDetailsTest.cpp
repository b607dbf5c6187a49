// Print Quality Details for each writer the printer may have, on the real document
// sheet's context: the template and groups each writer gets, the resolution codes and
// the rendering modes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "winnt40/FeaturePagesFixture.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "ui/controls/quality/GPrintQualityDetails.h"
#include "ui/controls/quality/GResolutionFeature.h"
#include "ui/dialogs/GModalDialog.h"
#include "writers/WriterClassIds.h"

namespace winnt40test {
namespace {

// Controls that some templates lack. GetDlgItem gives null for an absent one, and that is how the
// tests tell the templates apart.
constexpr int kResolution = 9009;
constexpr int kTrueType = 3021;
constexpr int kRasterCompression = 9034;
// The order matters: a button's index is the mode it writes, so 9021 gives 0 and 9024, the page
// raster button, gives 3.
constexpr int kRenderingButtons[] = {9021, 9022, 9023, 9024};
constexpr int kPageRaster = 9024;

using Texts = std::vector<std::u16string>;

plat::DialogScripts& Scripts() { return plat::Current<plat::DialogScripts>(); }

// The dialog runs on the context of a sheet that is really open, so a script can read a choice
// back from the sheet while the dialog still shows.
class PrintQualityDetailsTest : public FeaturePagesTest {
 protected:
  // Runs the dialog built for the writer class over the open sheet, the script playing it.
  void RunDetails(OpenSheet& sheet, uint16_t writer, const std::function<void(HWND)>& script) {
    std::unique_ptr<GModalDialog> dialog = GPrintQualityDetails::Build(sheet.Context(), writer);
    ASSERT_NE(dialog, nullptr);
    bool ran = false;
    // The script is queued under the id of the writer's template before DoModal, which returns
    // once the dialog has closed. If another template opened, the script would not be played and
    // ran would stay false. Capturing by reference holds because the script runs within this call.
    Scripts().QueueById(static_cast<WORD>(GPrintQualityDetails::DialogIdFor(writer)), [&](HWND window) {
      script(window);
      ran = true;
    });
    (void)dialog->DoModal(sheet.Show(0), 1);
    EXPECT_TRUE(ran);
  }
};

TEST_F(PrintQualityDetailsTest, EachWriterGetsItsTemplateAndGroups) {
  PlayWith({}, [&](OpenSheet& sheet) {
    RunDetails(sheet, writers::kPclXlWriterClassId, [&](HWND dialog) {
      EXPECT_EQ(plat::ui::Items(dialog, kRasterCompression), (Texts{u"Automatic", u"Best Quality", u"Maximum Compression"}));
      EXPECT_EQ(plat::ui::Selection(dialog, kRasterCompression), std::vector<int>{0});
      EXPECT_TRUE(plat::ui::Select(dialog, kRasterCompression, u"Maximum Compression"));
      // The choice reaches the sheet's settings at once, before OK is pressed. Maximum Compression
      // is the third entry, index 2, and the value stored is the same 2.
      EXPECT_EQ(sheet.Value(attr::kRasterCompression), 2);
      EXPECT_TRUE(plat::ui::Enabled(dialog, kTrueType));
      EXPECT_EQ(GetDlgItem(dialog, kPageRaster), nullptr);
    });
    RunDetails(sheet, writers::kPcl5WriterClassId, [](HWND dialog) {
      EXPECT_EQ(GetDlgItem(dialog, kRasterCompression), nullptr);
      EXPECT_TRUE(plat::ui::Visible(dialog, kTrueType));
      EXPECT_EQ(plat::ui::Checked(dialog, 9021), 1u);
      // The Z410c does not say it offers rendering modes: shown, not offered.
      for (int button : kRenderingButtons) EXPECT_FALSE(plat::ui::Enabled(dialog, button)) << button;
      for (int tip : {7079, 9035, 9036, 3023}) EXPECT_NE(GetDlgItem(dialog, tip), nullptr) << tip;
    });
    RunDetails(sheet, writers::kPostScriptWriterClassId, [](HWND dialog) {
      for (int absent : {kTrueType, kRasterCompression, kPageRaster}) EXPECT_EQ(GetDlgItem(dialog, absent), nullptr);
      EXPECT_EQ(plat::ui::Items(dialog, kResolution), (Texts{u"600 dpi", u"1200 dpi"}));
    });
  });
  EXPECT_EQ(GPrintQualityDetails::DialogIdFor(0), 0);  // no template, no dialog: the button is disabled
}

TEST_F(PrintQualityDetailsTest, RenderingModesFollowTheButtonsAndTheRules) {
  // The constructor takes the value first and the id second. This entry makes the configuration
  // offer rendering modes; the test above runs without it and finds the same buttons disabled. It
  // must be added before the sheet opens.
  driver_->GetConfiguration()->Add(new GValueAttribute(1, attr::kRenderingItem566));
  PlayWith({}, [&](OpenSheet& sheet) {
    RunDetails(sheet, writers::kPcl5WriterClassId, [&](HWND dialog) {
      for (int mode = 0; mode < 4; ++mode) {
        EXPECT_TRUE(plat::ui::Click(dialog, kRenderingButtons[mode]));
        EXPECT_EQ(sheet.Value(attr::kRasterizationChoice), mode);
      }
      EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
    });
    // OK keeps the last mode clicked, which is 3.
    EXPECT_EQ(sheet.Value(attr::kRasterizationChoice), 3);
  });
}

TEST_F(PrintQualityDetailsTest, ResolutionCodesReadAndWriteTheResolution) {
  struct Read {
    int x, y, bits, level;
    bool levels;
    int16_t code;
  };
  // Without levels a code stands for resolution and depth, and a level of 141 is ignored: 1200 by
  // 1200 gives 1. With levels, 141, 180 and 212 give 4, 5 and 6. Whatever fits no entry, such as
  // level 99, unequal sides or 300 with two bits, reads as 2.
  const Read reads[] = {{300, 300, 1, 0, false, 3},    {600, 600, 1, 0, false, 2},   {600, 600, 2, 0, false, 0},
                        {1200, 1200, 1, 0, false, 1},  {1200, 1200, 1, 141, false, 1}, {1200, 1200, 1, 141, true, 4},
                        {1200, 1200, 1, 180, true, 5}, {1200, 1200, 1, 212, true, 6}, {1200, 1200, 1, 99, true, 2},
                        {600, 1200, 1, 0, false, 2},   {300, 300, 2, 0, false, 2}};
  for (const Read& r : reads) {
    EXPECT_EQ(GResolutionFeature::CodeOf(r.x, r.y, r.bits, r.level, r.levels), r.code) << r.x << "x" << r.y << " " << r.level;
  }

  struct Write {
    bool levels;
    int16_t code;
    int16_t x, bits, level, ret;
  };
  // The field x is checked for both directions. Codes that do not apply, 5 without levels and -1
  // with them, write the same as code 2: 600 by 600 with one bit.
  const Write writes[] = {{false, 1, 1200, 1, 0, 0}, {false, 0, 600, 2, 0, 4}, {false, 3, 300, 1, 0, 4},
                          {false, 5, 600, 1, 0, 4},  {true, 4, 1200, 1, 141, -1}, {true, 6, 1200, 1, 212, 0},
                          {true, 2, 600, 1, 0, 4},   {true, -1, 600, 1, 0, 4}};
  for (const Write& w : writes) {
    Play(SheetDescriptor::kDocumentSheet,
         [&](SheetDescriptor& descriptor) {
           // A printer with levels is made by adding two attributes, the preset choice among the
           // settings and the level beneath the resolution. A case without levels leaves the
           // descriptor as it is.
           if (!w.levels) return;
           descriptor.settings->Add(new GValueAttribute(0, attr::kQualityPresetChoice));
           descriptor.settings->FindById(attr::kResolution)->Add(new GValueAttribute(0, attr::kResolutionLevel));
         },
         [&](OpenSheet& sheet) {
           GResolutionFeature feature(&sheet.Context());
           // SetValue answers 1 for every code in the table, also for one that falls back to 600,
           // so the result alone does not tell which resolution was set.
           sheet.UserChanges(0, [&](GAttributeView&) { EXPECT_EQ(feature.SetValue(w.code), 1); });
           EXPECT_EQ(sheet.Value(attr::kResolutionX), w.x) << w.code;
           EXPECT_EQ(sheet.Value(attr::kResolutionY), w.x);
           EXPECT_EQ(sheet.Value(attr::kBitsPerPixel), w.bits);
           // The level is read just where the setup above added its attribute.
           if (w.levels) {
             EXPECT_EQ(sheet.Value(attr::kResolutionLevel), w.level);
           }
           EXPECT_EQ(sheet.Value(attr::kRetChoice), w.ret) << w.code;
         });
  }
}

}  // namespace
}  // namespace winnt40test
