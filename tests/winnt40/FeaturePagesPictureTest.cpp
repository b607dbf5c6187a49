// The filled Basics, Finishing and Effects pages and the three Print Quality Details
// dialogs of the Z410c: laid out without a control covering another or leaving its
// dialog, every text within its control at the dialog's font, and looking as they did
// (golden pictures).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FeaturePagesFixture.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GoldenPicture.h"
#include "platform/gdi/WindowDc.h"
#include "platform/system/World.h"
#include "platform/windows/ControlPainter.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "platform/windows/WindowManager.h"
#include "platform/windows/WindowPicture.h"
#include "ui/controls/quality/GPrintQualityDetails.h"
#include "ui/dialogs/GModalDialog.h"
#include "writers/WriterClassIds.h"

namespace winnt40test {
namespace {

// Room a check box or radio button takes before its text.
constexpr LONG kMarkWidth = 16;

// Group boxes and etched frames are drawn around other controls, so they would cover what they
// enclose. CheckLayout therefore leaves them out of the overlap test, though they must still lie
// within the dialog.
bool IsContainer(const plat::Window& control) {
  return (control.className == u"Button" && (control.style & BS_TYPEMASK) == BS_GROUPBOX) ||
         (control.className == u"Static" && (control.style & SS_TYPEMASK) == SS_ETCHEDFRAME);
}

// The part of a control that is on screen while its list is closed. A combo box's rectangle also
// spans its dropped list, which would otherwise seem to cover the controls below it.
RECT ShownRect(const plat::Window& control) {
  RECT rect = control.rect;
  if (control.className == u"ComboBox") rect.bottom = rect.top + plat::ControlPainter::FieldHeight(control);
  return rect;
}

// Right and bottom edges are exclusive, so controls that just touch pass: spans 0 to 10 and 10 to
// 20 do not overlap, since 10 < 10 is false.
bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The text as drawn: without mnemonic marks, a doubled mark drawn once.
std::u16string Drawn(const std::u16string& text) {
  std::u16string drawn;
  for (size_t i = 0; i < text.size(); ++i) {
    // Steps over the mark and keeps what follows: "&Print" gives "Print" and "A&&B" gives "A&B". A
    // lone mark at the very end has nothing after it and is kept.
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    drawn.push_back(text[i]);
  }
  return drawn;
}

LONG TextWidth(HWND control, const std::u16string& text) {
  HDC dc = GetDC(control);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  // A fresh device context holds the system font, so without this the width would be measured in a
  // font the control does not draw with. A null answer to WM_GETFONT means the system font itself.
  if (font != nullptr) SelectObject(dc, font);
  SIZE size{};
  (void)GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  ReleaseDC(control, dc);
  return size.cx;
}

// The room a single-line control gives its text; 0 for controls whose text wraps or is
// not drawn by the control.
LONG TextRoom(const plat::Window& control) {
  // Left-aligned static text in a control higher than 20 is taken to wrap, so its width sets no
  // limit; other static controls must fit their text on one line.
  if (control.className == u"Static") return (control.style & SS_TYPEMASK) == SS_LEFT && control.Height() > 20 ? 0 : control.Width();
  if (control.className != u"Button" || (control.style & BS_MULTILINE) != 0) return 0;
  const DWORD kind = control.style & BS_TYPEMASK;
  if (kind == BS_OWNERDRAW || kind == BS_GROUPBOX) return 0;
  const bool marked = kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX || kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON;
  // A check box 100 wide leaves 84 for its text; a push button has its whole width.
  return control.Width() - (marked ? kMarkWidth : 0);
}

void CheckLayout(HWND dialog, const std::string& name) {
  auto& windows = plat::Current<plat::WindowManager>();
  auto window = windows.Find(dialog);
  // A fatal failure here leaves this helper alone; the calling test goes on to its picture check.
  ASSERT_NE(window, nullptr) << name;
  RECT client{};
  GetClientRect(dialog, &client);
  std::vector<std::shared_ptr<plat::Window>> shown;
  for (HWND child : window->children) {
    auto control = windows.Find(child);
    if ((control->style & WS_VISIBLE) == 0) continue;
    const RECT rect = ShownRect(*control);
    EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= client.right && rect.bottom <= client.bottom)
        << name << ": control " << control->id << " leaves the dialog";
    if (const LONG room = TextRoom(*control); room > 0) {
      const std::u16string text = Drawn(control->text);
      EXPECT_LE(TextWidth(child, text), room) << name << ": the text of " << control->id << " does not fit";
    }
    if (control->className == u"ComboBox") {
      // The drop-down button is taken to be as wide as the field is high, and the items get what
      // is left.
      const LONG room = control->Width() - plat::ControlPainter::FieldHeight(*control);
      for (const std::u16string& item : plat::ui::Items(dialog, control->id)) {
        // Items are measured as they stand, without Drawn, because a combo box shows an ampersand
        // in an item literally.
        EXPECT_LE(TextWidth(child, item), room) << name << ": item of " << control->id << " does not fit";
      }
    }
    if (!IsContainer(*control)) shown.push_back(control);
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    // Starting after i compares each pair once and no control with itself.
    for (size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_FALSE(Overlap(ShownRect(*shown[i]), ShownRect(*shown[j])))
          << name << ": controls " << shown[i]->id << " and " << shown[j]->id << " cover each other";
    }
  }
}

void CheckPicture(HWND dialog, const std::string& name) {
  const SIZE size = plat::WindowPicture::SizeOf(dialog);
  HDC dc = CreateCompatibleDC(nullptr);
  // A new memory device context holds a one-pixel monochrome bitmap, so a 32-bit one of the
  // window's size has to be selected before drawing.
  HBITMAP bitmap = CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
  SelectObject(dc, bitmap);
  ASSERT_TRUE(plat::WindowPicture::Draw(dc, dialog)) << name;
  const plat::test::GoldenResult result = plat::test::CompareWithGolden(dc, name);
  EXPECT_TRUE(result.same) << name << ": " << result.message;
  // The context goes first, since a bitmap cannot be deleted while it is selected into one.
  DeleteDC(dc);
  DeleteObject(bitmap);
}

class FeaturePagesPictureTest : public FeaturePagesTest {};

TEST_F(FeaturePagesPictureTest, PagesFitAndLookAsTheyDid) {
  PlayWith({}, [&](OpenSheet& sheet) {
    const struct {
      int index;
      const char* name;
    } pages[] = {{0, "z410c-finishing-page"}, {1, "z410c-effects-page"}, {3, "z410c-basics-page"}};
    for (const auto& page : pages) {
      HWND window = sheet.Show(page.index);
      CheckLayout(window, page.name);
      CheckPicture(window, page.name);
    }
  });
}

TEST_F(FeaturePagesPictureTest, PrintQualityDetailsFitAndLookAsTheyDid) {
  PlayWith({}, [&](OpenSheet& sheet) {
    const struct {
      uint16_t writer;
      const char* name;
    } dialogs[] = {{writers::kPclXlWriterClassId, "z410c-details-pclxl"},
                   {writers::kPcl5WriterClassId, "z410c-details-pcl5"},
                   {writers::kPostScriptWriterClassId, "z410c-details-postscript"}};
    for (const auto& details : dialogs) {
      std::unique_ptr<GModalDialog> dialog = GPrintQualityDetails::Build(sheet.Context(), details.writer);
      ASSERT_NE(dialog, nullptr);
      // Queued before DoModal, which does not return while the dialog is open; the checks run from
      // inside that call. The id ties the script to this writer's dialog, and the captured details
      // outlive the call because it is made in the same pass of the loop.
      plat::Current<plat::DialogScripts>().QueueById(static_cast<WORD>(GPrintQualityDetails::DialogIdFor(details.writer)),
                                                     [&](HWND window) {
                                                       CheckLayout(window, details.name);
                                                       CheckPicture(window, details.name);
                                                     });
      (void)dialog->DoModal(sheet.Show(0), 1);
    }
  });
}

}  // namespace
}  // namespace winnt40test
