// The Color page and its Manual Color Options dialog on the real document sheet of the
// Z410c (a PCL XL printer): the mode radio buttons, the six colour combos with their
// device choice lists, the status line, Print In Grayscale and the hidden PostScript
// options.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "winnt40/HostedSheetFixture.h"
#include "winnt40/SettingChoices.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/colour/GTintoraAttribute.h"
#include "platform/system/MessageBox.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"

namespace winnt40test {
namespace {

// Drives the Color page through simulated clicks and selections, then checks three things: the
// page's radio buttons, the stored mode number, and the six colour bytes read out of the settings.
// Each test goes through PlayDocument, which sets the media types before the user's part runs,
// because the automatic set depends on them. Scripts for the Manual Color Options dialog are
// queued before the click that opens it, and the results are checked once that click returns.
constexpr int kColorPage = 4;  // Finishing, Effects, Paper, Basics, Color
constexpr int kAutomatic = 14002;
constexpr int kManual = 14003;
constexpr int kOptions = 14004;
constexpr int kGrayscale = 14116;
constexpr WORD kManualColorDialog = 14501;
constexpr int kStatus = 13523;
constexpr int kTextColorMap = 13506;
constexpr int kPhotoHalftone = 13518;

using Bytes = std::array<uint8_t, 6>;  // colour map and halftone of text, graphics, photos

// A null attribute or one of another class fails the cast and gives six zeros, so a comparison
// with the expected sets fails instead of crashing. Each type fills two neighbouring places, map
// first: photos, type 2, go to indexes 4 and 5.
Bytes BytesOf(const MPersistentObject* attribute) {
  Bytes bytes{};
  const auto* settings = dynamic_cast<const GTintoraAttribute*>(attribute);
  if (settings == nullptr) return bytes;
  for (int type = 0; type < 3; ++type) {
    (void)settings->GetValue(type, 0, &bytes[static_cast<size_t>(type * 2)]);
    (void)settings->GetValue(type, 1, &bytes[static_cast<size_t>(type * 2 + 1)]);
  }
  return bytes;
}

// The two sets differ only in the colour maps, each one higher for transparencies (15 to 16, 21 to
// 22, 31 to 32); the halftones 40, 50 and 62 are shared.
constexpr Bytes kPlainDefaults{15, 40, 21, 50, 31, 62};
constexpr Bytes kTransparencyDefaults{16, 40, 22, 50, 32, 62};

// Types that differ need a different first page: without it the other pages take the
// first page's type.
void SetMediaTypes(MPersistentObject* settings, const char* first, const char* rest) {
  SetChoice(*settings, attr::kMediaType, first);
  SetChoice(*settings, attr::kMediaTypeRest, rest);
  // The string_view makes this compare characters; two const char pointers would compare
  // addresses. Plain and Plain store 0, Transparency and Plain store 1.
  SetChoice(*settings, attr::kUseDiffFirstPageChoice, static_cast<int16_t>(std::string_view(first) == rest ? 0 : 1));
}

// Looks the attribute up anew at each call, so a check made after a click does not rely on a
// pointer fetched before it.
const MPersistentObject* Settings(OpenSheet& sheet) {
  return sheet.Context().SettingsView().FindAttribute(attr::kTintoraSettings, GTintoraAttribute::kClassId);
}

plat::DialogScripts& Dialogs() { return plat::Current<plat::DialogScripts>(); }

class ColorPageTest : public HostedSheetTest {
 protected:
  void PlayDocument(const std::function<void(OpenSheet&)>& user, const char* firstType = "Plain",
                    const char* restType = "Plain") {
    Play(SheetDescriptor::kDocumentSheet,
         [&](SheetDescriptor& sheet) { SetMediaTypes(sheet.settings, firstType, restType); }, user);
  }
};

TEST_F(ColorPageTest, AComboChangedInManualColorOptionsMakesTheSettingsCustom) {
  PlayDocument([&](OpenSheet& sheet) {
    HWND page = sheet.Show(kColorPage);
    EXPECT_EQ(plat::ui::Checked(page, kAutomatic), BST_CHECKED);
    std::u16string statusBefore;
    std::u16string statusAfter;
    Dialogs().QueueById(kManualColorDialog, [&](HWND dialog) {
      statusBefore = plat::ui::Text(dialog, kStatus);
      EXPECT_EQ(plat::ui::Items(dialog, kTextColorMap), (std::vector<std::u16string>{u"Vivid", u"Screen Match"}));
      // EXPECT rather than ASSERT, so that a failed selection still reaches the click that closes
      // the dialog.
      EXPECT_TRUE(plat::ui::Select(dialog, kTextColorMap, u"Screen Match"));
      statusAfter = plat::ui::Text(dialog, kStatus);
      EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
    });
    ASSERT_TRUE(plat::ui::Click(page, kOptions));
    EXPECT_EQ(statusBefore, u"This is the \"Automatic\" Tintora setting");
    EXPECT_EQ(statusAfter, u"This is a \"Custom\" Tintora setting");
    EXPECT_EQ(plat::ui::Checked(page, kManual), BST_CHECKED);
    EXPECT_EQ(plat::ui::Checked(page, kAutomatic), BST_UNCHECKED);
    Bytes expected = kPlainDefaults;
    // Index 0 is the text colour map: Screen Match stores 16 in place of the default 15, and the
    // other five values must stay as they were.
    expected[0] = 16;
    EXPECT_EQ(BytesOf(Settings(sheet)), expected);

    // Automatic takes the device's automatic set back.
    ASSERT_TRUE(plat::ui::Click(page, kAutomatic));
    EXPECT_EQ(BytesOf(Settings(sheet)), kPlainDefaults);
    EXPECT_EQ(sheet.Value(attr::kKZTintora), 7);
  });
}

TEST_F(ColorPageTest, CancelInManualColorOptionsUndoesEveryComboChangedInIt) {
  PlayDocument([&](OpenSheet& sheet) {
    HWND page = sheet.Show(kColorPage);
    Dialogs().QueueById(kManualColorDialog, [&](HWND dialog) {
      // Two combos of different types are changed, bytes 0 and 5, so restoring only the last
      // change would not pass.
      EXPECT_TRUE(plat::ui::Select(dialog, kTextColorMap, u"Screen Match"));
      EXPECT_TRUE(plat::ui::Select(dialog, kPhotoHalftone, u"Detail"));
      EXPECT_TRUE(plat::ui::Click(dialog, IDCANCEL));
    });
    ASSERT_TRUE(plat::ui::Click(page, kOptions));
    EXPECT_EQ(BytesOf(Settings(sheet)), kPlainDefaults);
    EXPECT_EQ(plat::ui::Checked(page, kAutomatic), BST_CHECKED);
  });
}

// Manual stays chosen only while the colour settings differ from the automatic ones:
// the user makes them custom in Manual Color Options.
TEST_F(ColorPageTest, AutomaticFollowsTransparenciesOfTheFirstAndOtherPages) {
  struct Case {
    const char* first;
    const char* rest;
    int16_t mode;
    Bytes settings;
  };
  // The mode tells which pages are transparencies: 9 the first only, 8 both, 10 the others only, 7
  // none. One transparency on either side is enough for the whole transparency set, while Bond
  // differs from Plain yet keeps the plain one.
  for (const Case& c : {Case{"Transparency", "Plain", 9, kTransparencyDefaults},
                        Case{"Transparency", "Transparency", 8, kTransparencyDefaults},
                        Case{"Plain", "Transparency", 10, kTransparencyDefaults},
                        Case{"Plain", "Bond", 7, kPlainDefaults}}) {
    SCOPED_TRACE(std::string(c.first) + "/" + c.rest);
    PlayDocument(
        [&](OpenSheet& sheet) {
          HWND page = sheet.Show(kColorPage);
          Dialogs().QueueById(kManualColorDialog, [&](HWND dialog) {
            EXPECT_TRUE(plat::ui::Select(dialog, kPhotoHalftone, u"Detail"));
            EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
          });
          // A failed ASSERT leaves only this lambda, so the loop still plays the remaining cases.
          ASSERT_TRUE(plat::ui::Click(page, kOptions));
          EXPECT_EQ(plat::ui::Checked(page, kManual), BST_CHECKED);
          ASSERT_TRUE(plat::ui::Click(page, kAutomatic));
          EXPECT_EQ(sheet.Value(attr::kKZTintora), c.mode);
          EXPECT_EQ(BytesOf(Settings(sheet)), c.settings);
        },
        c.first, c.rest);
  }
}

TEST_F(ColorPageTest, GrayscaleIsWrittenAndThePostScriptOptionsOfAPclPrinterAreHidden) {
  PlayDocument([&](OpenSheet& sheet) {
    HWND page = sheet.Show(kColorPage);
    ASSERT_TRUE(plat::ui::Click(page, kGrayscale));
    EXPECT_EQ(sheet.Value(attr::kPrintColorAsGray), 1);
    ASSERT_TRUE(plat::ui::Click(page, kGrayscale));
    EXPECT_EQ(sheet.Value(attr::kPrintColorAsGray), 0);
    // Visibility and the enabled state are separate in Windows, so both are checked for each
    // control, with the id printed on failure.
    for (int id : {13525, 13526, 13527, 13528, 13530}) {
      EXPECT_FALSE(plat::ui::Visible(page, id)) << id;
      EXPECT_FALSE(plat::ui::Enabled(page, id)) << id;
    }
  });
}

}  // namespace
}  // namespace winnt40test
