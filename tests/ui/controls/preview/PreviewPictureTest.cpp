// The preview picture of the document pages: the sheet it draws for the layout, finishing
// and effects choices (golden pictures of the control), a click that turns the
// orientation or switches the size's units, and the redrawing after a change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>

#include "winnt40/HostedSheetFixture.h"
#include "winnt40/SettingChoices.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GoldenPicture.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "platform/windows/WindowManager.h"
#include "platform/windows/WindowPicture.h"
#include "ui/controls/preview/GPreviewWrapper.h"
#include "ui/utilities/ResourceModule.h"

namespace winnt40test {
namespace {

// These are zero-based tab positions as Show and Page take them, so they must follow the order of
// the tabs in the document sheet. The Effects page carries a preview under the same control id as
// Finishing, which is why the helpers take the page window.
constexpr int kPreviewFinishingTab = 0;
constexpr int kPreviewEffectsTab = 1;
constexpr int kPreview = GPreviewWrapper::kControlId;
// The list of watermarks on the Effects page. Its neighbours appear below as plain numbers: 6012
// is the First Page Only box and 6013 the button that opens Watermark Details.
constexpr int kWatermarkChoice = 6011;

using Values = std::initializer_list<std::pair<int32_t, int16_t>>;

// The pairs are applied in list order. OnFinishing relies on this: it sets Letter first and the
// case's values second, so a case with {kPaperSize, 5} ends on paper 5.
void SetPreviewChoices(MPersistentObject* settings, Values values) {
  for (const auto& [id, value] : values) SetChoice(*settings, id, value);
}

// The picture of the preview control as the page shows it.
void ExpectPreviewLooks(HWND page, const std::string& name) {
  // The whole page is drawn first and the control cut out of it, so the picture is what the page
  // shows at that place, not what the control would draw alone.
  const SIZE size = plat::WindowPicture::SizeOf(page);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
  SelectObject(dc, bitmap);
  ASSERT_TRUE(plat::WindowPicture::Draw(dc, page));
  RECT area{};
  // GetWindowRect gives screen coordinates, while the bitmap starts at the page's client corner.
  // Without the conversion below, the part cut out would shift with the window's position on the
  // screen.
  ASSERT_TRUE(GetWindowRect(GetDlgItem(page, kPreview), &area));
  POINT corner{area.left, area.top};
  ASSERT_TRUE(ScreenToClient(page, &corner));
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  HDC part = CreateCompatibleDC(nullptr);
  HBITMAP partBitmap = CreateBitmap(width, height, 1, 32, nullptr);
  SelectObject(part, partBitmap);
  // The comparison gets a bitmap of exactly the control's size, so a change elsewhere on the page
  // cannot make a preview picture differ.
  ASSERT_TRUE(BitBlt(part, 0, 0, width, height, dc, corner.x, corner.y, SRCCOPY));
  const plat::test::GoldenResult result = plat::test::CompareWithGolden(part, "preview-" + name);
  EXPECT_TRUE(result.same) << name << ": " << result.message;
  // Each DC goes before the bitmap selected into it, because GDI does not delete a bitmap that is
  // still selected into a DC.
  DeleteDC(part);
  DeleteObject(partBitmap);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

// Puts the cursor on a point of the preview control (its client coordinates) and clicks.
void ClickPreview(HWND page, POINT at) {
  HWND control = GetDlgItem(page, kPreview);
  // The point is passed by value, so the conversion to screen coordinates does not touch the
  // caller's copy.
  ClientToScreen(control, &at);
  // Click takes a control but no point. The cursor must therefore be in place beforehand, as its
  // position decides whether the label or the sheet is hit.
  plat::Current<plat::WindowManager>().SetCursorPos(at);
  ASSERT_TRUE(plat::ui::Click(page, kPreview));
}

// Integer division rounds the midpoint down, which still lies inside a rectangle that is not
// empty: edges 10 and 13 give 11.
POINT CentreOf(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// OnFinishing prepares the settings, opens the sheet and hands over its Finishing page; PreviewOf
// finds the object behind the control. A test can then compare three things after the same action:
// the picture, the sheet's settings and the values the preview itself holds.
class PreviewPictureTest : public HostedSheetTest {
 protected:
  // The Finishing page of a document sheet over Letter with these values set.
  void OnFinishing(Values values, const std::function<void(OpenSheet&, HWND page)>& user) {
    Play(
        SheetDescriptor::kDocumentSheet,
        [&](SheetDescriptor& sheet) {
          // Paper and units are fixed before the case's own values, so the golden pictures and the
          // clicks on the label start from a known state whatever the defaults are.
          SetPreviewChoices(sheet.settings, {{attr::kPaperSize, 1}, {attr::kMeasurementUnits, 1}});
          SetPreviewChoices(sheet.settings, values);
        },
        [&](OpenSheet& sheet) { user(sheet, sheet.Show(kPreviewFinishingTab)); });
  }

  static GPreviewWrapper& PreviewOf(OpenSheet& sheet, int page) {
    // The wrapper is looked up by the window of its control, which means the page has to be shown
    // first. The cast gives null if another kind of wrapper sits behind that id.
    auto* wrapper = dynamic_cast<GPreviewWrapper*>(sheet.Page(page).FindByWindow(
        GetDlgItem(sheet.Show(page), kPreview)));
    // ASSERT_NE needs a function that returns void, and this one returns a reference, hence
    // EXPECT_NE.
    EXPECT_NE(wrapper, nullptr);
    return *wrapper;
  }
};

// One picture per choice the preview shows; each catches its own drawing step.
TEST_F(PreviewPictureTest, TheSheetLooksAsChosen) {
  // Values is an initializer_list, a mere view of an array the compiler makes for the braces.
  // Aggregate initialisation keeps that array alive as long as the cases; a constructor taking
  // Values would leave the member dangling.
  struct Case {
    const char* name;
    Values values;
  };
  // The name selects the golden picture, with "preview-" put before it. Two of them,
  // letter-portrait and duplex-long-edge, are compared again by the click tests below, so
  // recording either anew changes what those tests expect.
  const Case cases[] = {
      {"letter-portrait", {}},
      {"letter-landscape", {{attr::kOrientation, 90}}},
      {"two-up-landscape", {{attr::kOrientation, 90}, {attr::kNUpChoice, 2}}},
      {"four-up-right-then-down", {{attr::kNUpChoice, 4}, {attr::kNUpBordersChoice, 1}, {attr::kNUpPageOrderChoice, 0}}},
      {"four-up-down-then-right", {{attr::kNUpChoice, 4}, {attr::kNUpBordersChoice, 1}, {attr::kNUpPageOrderChoice, 1}}},
      {"four-up-left-then-down", {{attr::kNUpChoice, 4}, {attr::kNUpBordersChoice, 1}, {attr::kNUpPageOrderChoice, 2}}},
      {"four-up-down-then-left",
       {{attr::kNUpChoice, 4}, {attr::kNUpBordersChoice, 1}, {attr::kNUpPageOrderChoice, 3}, {attr::kDuplexUnit, 1},
        {attr::kDuplex, 1}}},
      {"duplex-flip-up", {{attr::kDuplexUnit, 1}, {attr::kDuplex, 1}}},
      {"duplex-long-edge", {{attr::kDuplexUnit, 1}, {attr::kDuplex, 2}}},
      {"booklet-legal",
       {{attr::kDuplexUnit, 1}, {attr::kDuplex, 2}, {attr::kBookletPrintingChoice, 1}, {attr::kBookletTargetSize, 5}}},
      {"staple", {{attr::kStaplerChoice, 1}}},
      {"envelope", {{attr::kPaperSize, 20}}},
      {"negative-economy-mirror", {{attr::kNegativeImage, 1}, {attr::kEconoMode, 1}, {attr::kMirrorImage, 1}}},
      {"legal-fitted-to-letter",
       {{attr::kPaperSize, 5}, {attr::kFitToOtherSizeChoice, 1}, {attr::kTargetSizeChoice, 1},
        {attr::kScalePageChoice, 1}}},
      {"grey-binder", {{attr::kPrintColorAsGray, 1}, {attr::kBinderChoice, 1}}},
  };
  // Each case plays a sheet of its own, so no choice carries over into the next picture.
  for (const Case& test : cases) {
    OnFinishing(test.values, [&](OpenSheet&, HWND page) { ExpectPreviewLooks(page, test.name); });
  }
}

TEST_F(PreviewPictureTest, TheChosenWatermarkIsDrawnAcrossThePage) {
  OnFinishing({}, [](OpenSheet& sheet, HWND) {
    // The page handed in is Finishing and stays unused: the watermark is chosen on Effects, and
    // that page's own preview is compared.
    HWND effects = sheet.Show(kPreviewEffectsTab);
    ASSERT_TRUE(plat::ui::Select(effects, kWatermarkChoice, u"Draft"));
    ExpectPreviewLooks(effects, "watermark-draft");
  });
  // First Page Only leaves the other pages of the sheet without it.
  OnFinishing({{attr::kNUpChoice, 4}}, [](OpenSheet& sheet, HWND) {
    HWND effects = sheet.Show(kPreviewEffectsTab);
    ASSERT_TRUE(plat::ui::Select(effects, kWatermarkChoice, u"Draft"));
    ASSERT_TRUE(plat::ui::Check(effects, 6012, true));
    ExpectPreviewLooks(effects, "watermark-first-page-only");
  });
}

// A change of a value the picture shows reaches it at once, before it is drawn again.
TEST_F(PreviewPictureTest, AChangeTheSheetShowsIsReadBackAtOnce) {
  // Each predicate reads the one value its change must reach. The paper case expects a height of
  // 8400, which is Legal's 14 inches at 600 units to the inch, where Letter gives 6600.
  const struct {
    int32_t id;
    int16_t value;
    std::function<bool(const PreviewValues&)> shown;
  } cases[] = {
      {attr::kNUpChoice, 4, [](const PreviewValues& v) { return v.pagesPerSheet == 4; }},
      {attr::kNUpPageOrderChoice, 2, [](const PreviewValues& v) { return v.pageOrder == 2; }},
      {attr::kNUpBordersChoice, 1, [](const PreviewValues& v) { return v.borders; }},
      {attr::kEconoMode, 1, [](const PreviewValues& v) { return v.economy; }},
      {attr::kNegativeImage, 1, [](const PreviewValues& v) { return v.negative; }},
      {attr::kMirrorImage, 1, [](const PreviewValues& v) { return v.mirror; }},
      {attr::kPrintColorAsGray, 3, [](const PreviewValues& v) { return v.grey; }},
      {attr::kStaplerChoice, 1, [](const PreviewValues& v) { return v.staple; }},
      {attr::kBinderChoice, 1, [](const PreviewValues& v) { return v.binder; }},
      {attr::kScaleChoice, 50, [](const PreviewValues& v) { return v.scale == 50; }},
      {attr::kWMFirstPageOnly, 1, [](const PreviewValues& v) { return v.firstPageOnly; }},
      {attr::kPaperSize, 5, [](const PreviewValues& v) { return v.paperHeight == 8400; }},
      {attr::kMeasurementUnits, 2, [](const PreviewValues&) { return true; }},
  };
  for (const auto& c : cases) {
    // These starting values are the opposite of what the matching cases set, so for them a true
    // result can come from the change alone and not from a default.
    OnFinishing({{attr::kNUpChoice, 1}, {attr::kBinderChoice, 0}, {attr::kNegativeImage, 0}, {attr::kMirrorImage, 0}, {attr::kStaplerChoice, 0}},
                [&](OpenSheet& sheet, HWND) {
      // The wrapper is fetched before the change, so the check below is about an existing preview
      // that follows the settings, not one built afterwards from the new ones.
      GPreviewWrapper& preview = PreviewOf(sheet, kPreviewFinishingTab);
      sheet.UserChanges(kPreviewFinishingTab, [&](GAttributeView& settings) {
        // The sheet starts with one page per sheet, so four are chosen before the page order is
        // set.
        if (c.id == attr::kNUpPageOrderChoice) (void)settings.SetValue(attr::kNUpChoice, 4);
        (void)settings.SetValue(c.id, c.value);
      });
      // Values is read with no drawing in between. A preview that refreshed its values only on the
      // next paint would fail here.
      EXPECT_TRUE(c.shown(preview.Values())) << c.id;
    });
  }
}

// An item too small for a sheet shows only its face; a little more holds one.
TEST_F(PreviewPictureTest, AnItemOfFifteenPixelsOrLessDrawsNoSheet) {
  // Sixteen pages per sheet make the smallest pages, the hardest case for a small item.
  OnFinishing({{attr::kNUpChoice, 16}}, [](OpenSheet& sheet, HWND) {
    GPreviewWrapper& preview = PreviewOf(sheet, kPreviewFinishingTab);
    // The limit lies between 15 and 16, as the layout test shows: 15 gives an empty layout and 16
    // by 16 does not. A side of 40 is well above it.
    for (const auto& [side, drawn] : {std::pair{15, false}, std::pair{40, true}}) {
      HDC dc = CreateCompatibleDC(nullptr);
      HBITMAP bitmap = CreateBitmap(side, side, 1, 32, nullptr);
      SelectObject(dc, bitmap);
      // DrawPicture is called directly on a bitmap, which allows any item size without resizing
      // the control on the page.
      preview.DrawPicture(dc, SIZE{side, side});
      EXPECT_EQ(preview.SheetArea().right > preview.SheetArea().left, drawn) << side;
      if (!drawn) {
        EXPECT_EQ(preview.LabelArea().right, preview.LabelArea().left);
        // The middle pixel, (7, 7) for a side of 15, is where a sheet would be, so finding the
        // dialog's face colour there shows that nothing was drawn over it.
        EXPECT_EQ(GetPixel(dc, side / 2, side / 2), GetSysColor(COLOR_3DFACE));
      }
      DeleteDC(dc);
      DeleteObject(bitmap);
    }
  });
}

// A stapler/stacker that staples every job shows the staple without the Staple choice.
TEST_F(PreviewPictureTest, AnAutomaticStaplerShowsTheStaple) {
  // Both conditions must hold. The right accessory with kind 0 shows no staple, and neither does
  // kind 1 with another accessory.
  for (const auto& [accessory, kind, staple] :
       {std::tuple{"Stapler/Stacker", int16_t{1}, true}, std::tuple{"Stapler/Stacker", int16_t{0}, false},
        std::tuple{"Top bin", int16_t{1}, false}}) {
    Play(
        SheetDescriptor::kDocumentSheet,
        [&](SheetDescriptor& sheet) {
          // The accessory is a text attribute, which the numeric pairs of SetPreviewChoices cannot
          // carry, so it is set through its own type.
          auto* bins = dynamic_cast<GStringAttribute*>(sheet.settings->FindById(attr::kAccessoryOutputBins));
          // A failed ASSERT returns from this lambda alone; Play still goes on to the step that
          // follows.
          ASSERT_NE(bins, nullptr);
          bins->SetValue(OLCString(accessory));
          SetPreviewChoices(sheet.settings,
                            {{attr::kPaperSize, 1}, {attr::kStaplerKind, kind}, {attr::kStaplerChoice, 0}});
        },
        [&](OpenSheet& sheet) {
          EXPECT_EQ(PreviewOf(sheet, kPreviewFinishingTab).Values().staple, staple) << accessory << " " << kind;
        });
  }
}

// Watermark Details takes the diagonal from the paper the preview shows: across a
// landscape page it is flatter.
TEST_F(PreviewPictureTest, TheDiagonalAngleFollowsThePapersOrientation) {
  // The angles follow from Letter's sides. The arc tangent of 11 / 8.5 is 52.3 degrees, and of 8.5
  // / 11 it is 37.7; the expected 37 shows that the fraction is dropped, not rounded.
  for (const auto& [orientation, angle] : {std::pair{int16_t{0}, 52u}, std::pair{int16_t{90}, 37u}}) {
    OnFinishing({{attr::kOrientation, orientation}}, [angle = angle](OpenSheet& sheet, HWND) {
      HWND effects = sheet.Show(kPreviewEffectsTab);
      ASSERT_TRUE(plat::ui::Select(effects, kWatermarkChoice, u"Draft"));
      // The script is queued before the click, because the click opens a modal dialog and comes
      // back once that is closed. The script must close it itself, here with Cancel.
      plat::Current<plat::DialogScripts>().QueueById(5000, [angle](HWND dialog) {
        BOOL number = FALSE;
        EXPECT_EQ(GetDlgItemInt(dialog, 5022, &number, FALSE), angle);
        EXPECT_TRUE(plat::ui::Click(dialog, IDCANCEL));
      });
      ASSERT_TRUE(plat::ui::Click(effects, 6013));
    });
  }
}

// A click on the label switches the units of the size; a click elsewhere turns the page
// and keeps the binding on the same side of the sheet.
TEST_F(PreviewPictureTest, AClickTurnsThePageOrSwitchesTheUnits) {
  OnFinishing({{attr::kDuplexUnit, 1}, {attr::kDuplex, 2}}, [](OpenSheet& sheet, HWND page) {
    GPreviewWrapper& preview = PreviewOf(sheet, kPreviewFinishingTab);
    ExpectPreviewLooks(page, "duplex-long-edge");  // draws, and so places the sheet and label
    // An empty label would have its centre on an edge, and the click would then test something
    // else.
    ASSERT_GT(preview.LabelArea().right, preview.LabelArea().left);
    ClickPreview(page, CentreOf(preview.LabelArea()));
    EXPECT_EQ(sheet.Value(attr::kMeasurementUnits), 2);
    EXPECT_EQ(sheet.Value(attr::kOrientation), 0) << "the label does not turn the page";
    // One click changes two settings together: orientation goes from 0 to 90 and duplex from 2 to
    // 1. Turning the page alone would move the binding to another side of the sheet.
    ClickPreview(page, CentreOf(preview.SheetArea()));
    EXPECT_EQ(sheet.Value(attr::kOrientation), 90);
    EXPECT_EQ(sheet.Value(attr::kDuplex), 1) << "the binding edge keeps its side";
    EXPECT_TRUE(preview.Values().IsLandscape()) << "redrawn after the change";
    ExpectPreviewLooks(page, "turned-millimetres");
    // The sheet's area is asked for again because the turned sheet lies elsewhere in the control.
    // The second click must undo both changes, bringing orientation back to 0 and duplex to 2.
    ClickPreview(page, CentreOf(preview.SheetArea()));
    EXPECT_EQ(sheet.Value(attr::kOrientation), 0);
    EXPECT_EQ(sheet.Value(attr::kDuplex), 2);
  });
}

// The focused preview's frame goes round the size label, never through its text: the
// label's edges keep the label's colour on an upright and a turned page.
TEST_F(PreviewPictureTest, TheFocusFrameLeavesTheSizeLabelWhole) {
  for (const int16_t orientation : {int16_t{0}, int16_t{90}}) {
    OnFinishing({{attr::kOrientation, orientation}, {attr::kMeasurementUnits, 2}}, [&](OpenSheet& sheet, HWND page) {
      GPreviewWrapper& preview = PreviewOf(sheet, kPreviewFinishingTab);
      HWND control = GetDlgItem(page, kPreview);
      SetFocus(control);
      // Pending messages are handled before the page is drawn, so the change of focus has taken
      // effect in the picture.
      plat::ui::Pump();
      const SIZE size = plat::WindowPicture::SizeOf(page);
      HDC dc = CreateCompatibleDC(nullptr);
      HBITMAP bitmap = CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
      SelectObject(dc, bitmap);
      ASSERT_TRUE(plat::WindowPicture::Draw(dc, page));
      RECT area{};
      ASSERT_TRUE(GetWindowRect(control, &area));
      POINT corner{area.left, area.top};
      ASSERT_TRUE(ScreenToClient(page, &corner));
      // The label is read after the drawing that places it. Its rectangle is in the control's
      // client coordinates, hence the corner added to every pixel position below.
      const RECT label = preview.LabelArea();
      ASSERT_GT(label.right, label.left) << orientation;
      const COLORREF paper = GetSysColor(COLOR_INFOBK);
      int crossed = 0;
      // Right and bottom are exclusive in a RECT, so the last row and column are at minus 1.
      // Corner pixels are counted twice, which does no harm as the expected count is zero.
      for (LONG x = label.left; x < label.right; ++x) {
        crossed += GetPixel(dc, corner.x + x, corner.y + label.top) != paper ? 1 : 0;
        crossed += GetPixel(dc, corner.x + x, corner.y + label.bottom - 1) != paper ? 1 : 0;
      }
      for (LONG y = label.top; y < label.bottom; ++y) {
        crossed += GetPixel(dc, corner.x + label.left, corner.y + y) != paper ? 1 : 0;
        crossed += GetPixel(dc, corner.x + label.right - 1, corner.y + y) != paper ? 1 : 0;
      }
      EXPECT_EQ(crossed, 0) << "orientation " << orientation;
      DeleteDC(dc);
      DeleteObject(bitmap);
    });
  }
}

// The picture is the same as with permission; what differs is that clicks on sheet and label leave
// both settings alone and the cursor does not become the hand.
TEST_F(PreviewPictureTest, WithoutPermissionAClickChangesNothingAndShowsNoHand) {
  Play(
      SheetDescriptor::kDocumentSheet,
      [](SheetDescriptor& sheet) {
        SetPreviewChoices(sheet.settings, {{attr::kPaperSize, 1}, {attr::kMeasurementUnits, 1}});
        // The flag is added to the groups already set, so the sheet keeps the pages it would
        // otherwise have.
        sheet.pageGroups |= SheetDescriptor::kNoPermission;
      },
      [](OpenSheet& sheet) {
        HWND page = sheet.Show(kPreviewFinishingTab);
        GPreviewWrapper& preview = PreviewOf(sheet, kPreviewFinishingTab);
        // Comparing the picture also draws it, which places the sheet and label areas that the two
        // clicks aim at.
        ExpectPreviewLooks(page, "letter-portrait");
        ClickPreview(page, CentreOf(preview.SheetArea()));
        ClickPreview(page, CentreOf(preview.LabelArea()));
        EXPECT_EQ(sheet.Value(attr::kOrientation), 0);
        EXPECT_EQ(sheet.Value(attr::kMeasurementUnits), 1);
        // The cursor still lies over the label from the last click. LoadCursorW gives the existing
        // handle for a resource already loaded, so comparing handles tells whether the hand is
        // showing.
        EXPECT_NE(plat::Current<plat::WindowManager>().Cursor(),
                  LoadCursorW(GetModuleInstance(), MAKEINTRESOURCEW(GPreviewWrapper::kHandCursor)));
      });
}

}  // namespace
}  // namespace winnt40test
