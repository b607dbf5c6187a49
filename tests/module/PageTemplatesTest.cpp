// The property pages and dialogs of the module's resource script as the resource module
// Z410RES.DLL carries them: each is made into a dialog, holds the controls with the texts
// the pages are specified with, keeps every control inside itself without one covering
// another, and the Basics page looks as it did (golden picture).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/BuildPaths.h"
#include "support/PrivateModules.h"
#include "Z410UIResources.h"
#include "platform/files/FileSystem.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GoldenPicture.h"
#include "platform/modules/Modules.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/windows/ControlPainter.h"
#include "platform/windows/Dialogs.h"
#include "platform/windows/User32.h"
#include "platform/windows/WindowManager.h"
#include "platform/windows/WindowPicture.h"

namespace {

// The layout test opens the templates in this list and no others, so a new page or dialog has to
// be added here to be checked.
constexpr WORD kTemplates[] = {
    IDD_PAGE_FINISHING,      IDD_PAGE_EFFECTS,      IDD_PAGE_PAPER,          IDD_PAGE_JOB_STORAGE,
    IDD_PAGE_BASICS,         IDD_PAGE_COLOR,        IDD_PAGE_FORMS,          IDD_PAGE_CONFIGURE,
    IDD_PRINT_QUALITY_PCLXL, IDD_PRINT_QUALITY_PCL5, IDD_PRINT_QUALITY_POSTSCRIPT, IDD_WATERMARK_DETAILS,
    IDD_CUSTOM_PAPER,        IDD_MANUAL_COLOR,      IDD_MORE_CONFIGURATION,  IDD_FONT_DIMM_1,
    IDD_FONT_DIMM_2,         IDD_FONT_DIMM_3,       IDD_ABOUT,
};

// TRUE for WM_INITDIALOG lets the system set the first focus; FALSE leaves the other messages to
// the default dialog handling, so the templates are seen without any driver logic.
INT_PTR QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// The simulated machine is made once and shared by the tests of the suite, while the resource
// module, the frame and the open dialog belong to a single test. At most one dialog is open at a
// time, in dialog_, and the helpers work on that one.
class PageTemplatesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The reset comes first because the mount is made in the file system of the current world.
    plat::World::Reset();
    auto& files = plat::Current<plat::FileSystem>();
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())));
  }
  void SetUp() override {
    resources_ = LoadLibraryW(u"Z410RES.DLL");
    ASSERT_NE(resources_, nullptr) << GetLastError();
    // Pages are child windows: they open inside a frame, as in a sheet.
    frame_ = CreateWindowExW(0, u"#32770", u"Sheet", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    // The dialog goes before its frame, because destroying a parent window also destroys its
    // children and would leave dialog_ stale. The library is freed last, after the windows made
    // from its templates.
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    if (frame_ != nullptr) DestroyWindow(frame_);
    if (resources_ != nullptr) FreeLibrary(resources_);
  }

  HWND Open(WORD id) {
    // Closes the previous dialog, so a test can call Open in a loop. When creation fails, dialog_
    // becomes null, which the caller sees as the result and TearDown skips.
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    dialog_ = CreateDialogParamW(resources_, MAKEINTRESOURCEW(id), frame_, &QuietProc, 0);
    return dialog_;
  }

  std::u16string TextOf(int id) const {
    // Holds 255 characters and the terminator; a longer text would be cut. The longest text
    // expected below is well under that.
    char16_t text[256] = {};
    GetDlgItemTextW(dialog_, id, text, 256);
    return text;
  }

  HMODULE resources_ = nullptr;
  HWND frame_ = nullptr;
  HWND dialog_ = nullptr;
};

// The texts the pages are specified with, exactly.
TEST_F(PageTemplatesTest, ControlsCarryTheirSpecifiedTexts) {
  // The ampersands belong to the text: they mark the access key, and GetDlgItemTextW returns them.
  // The dialog is opened afresh for each row, so rows do not depend on their order.
  const struct {
    WORD dialog;
    int control;
    const char16_t* text;
  } cases[] = {
      {IDD_PAGE_BASICS, IDC_COPIES_LABEL_PLURAL, u"&Copies"},
      {IDD_PAGE_BASICS, IDC_COPIES_LABEL_SINGULAR, u"&Copy"},
      {IDD_PAGE_BASICS, IDC_ROTATE, u"&Rotate by 180 degrees"},
      {IDD_PAGE_BASICS, IDC_ABOUT_BUTTON, u"A&bout..."},
      {IDD_PAGE_BASICS, IDC_QUICKSET_GROUP, u"Print Task &Quick Sets"},
      {IDD_PAGE_FINISHING, IDC_DUPLEX, u"Print &on Both Sides"},
      {IDD_PAGE_FINISHING, IDC_PAGES_PER_SHEET_LABEL, u"Pages per &Sheet"},
      {IDD_PAGE_FINISHING, IDC_QUALITY_DETAILS, u"De&tails..."},
      {IDD_PAGE_FINISHING, IDC_STAPLE, u"Stap&le"},
      {IDD_PAGE_EFFECTS, IDC_PRINT_DOCUMENT_ON, u""},
      {IDD_PAGE_EFFECTS, IDC_SCALE_LABEL, u"% of &Normal Size"},
      {IDD_PAGE_EFFECTS, IDC_WATERMARK_GROUP, u"&Watermarks"},
      {IDD_PAGE_PAPER, IDC_DIFF_FIRST_PAGE, u"&Use different paper for first page"},
      {IDD_PAGE_PAPER, IDC_BACK_COVER_ALTERNATE, u"Use an alternate sour&ce:"},
      {IDD_PAGE_PAPER, IDC_BACK_COVER_TEXT_BLANK, u"This option appends a blank page from an alternate paper source."},
      {IDD_PAGE_JOB_STORAGE, IDC_JS_PIN_LABEL, u"PI&N to Print:"},
      {IDD_PAGE_JOB_STORAGE, IDC_JS_UNIQUE_LABEL, u"To guarantee a unique job name:"},
      {IDD_PAGE_JOB_STORAGE, IDC_JS_DISPLAY_JOB_ID, u"Dis&play Job ID when printing"},
      {IDD_PAGE_COLOR, IDC_GRAYSCALE, u"Print In &Grayscale"},
      {IDD_PAGE_CONFIGURE, IDC_MOPIER, u"&Mopier Enabled"},
      {IDD_PAGE_CONFIGURE, IDC_UPDATE_NOW, u"&Update Now"},
      {IDD_PRINT_QUALITY_PCL5, IDC_RENDERING_PAGE_RASTER, u"Se&nd Page as Raster"},
      {IDD_PRINT_QUALITY_PCLXL, IDC_SCALE_PATTERNS, u"Scale &Patterns (WYSIWYG)"},
      {IDD_WATERMARK_DETAILS, IDC_WM_CUSTOM_ANGLE, u"Ang&le:"},
      {IDD_CUSTOM_PAPER, IDC_CUSTOM_UNITS, u"&Use Millimeters"},
      {IDD_MORE_CONFIGURATION, IDC_SOURCE_LIST_TYPES, u"I&nclude Types in Application\nSource List"},
      {IDD_FONT_DIMM_3, IDC_DIMM_ERROR_FORMAT_TEXT,
       u"The font file(s) listed below could not be added because this driver does not support the font file format."},
  };
  for (const auto& c : cases) {
    ASSERT_NE(Open(c.dialog), nullptr) << c.dialog << " error " << GetLastError();
    // TextOf gives an empty string for a control that does not exist. Without this check the row
    // for IDC_PRINT_DOCUMENT_ON, which expects an empty text, would pass even if the control were
    // missing.
    ASSERT_NE(GetDlgItem(dialog_, c.control), nullptr) << c.dialog << " " << c.control;
    EXPECT_EQ(TextOf(c.control), c.text) << c.dialog << " " << c.control;
  }
}

// A group box, a frame or the tab strip holds controls; any other two visible controls
// must not cover each other (a combo box by its selection field), and every control
// lies inside its dialog.
bool IsContainer(const plat::Window& control) {
  // The type is a number within the style, not a set of flags, so it is masked and compared whole.
  // BS_GROUPBOX is 7 and BS_AUTOCHECKBOX is 3: a plain bit test against 7 would take such a check
  // box for a group box.
  return (control.className == u"Button" && (control.style & BS_TYPEMASK) == BS_GROUPBOX) ||
         (control.className == u"Static" && (control.style & SS_TYPEMASK) == SS_ETCHEDFRAME) ||
         control.className == u"SysTabControl32";
}

RECT ShownRect(const plat::Window& control) {
  RECT rect = control.rect;
  // A combo box's rectangle also takes in its drop-down list. With top 10, bottom 90 and a field
  // height of 21, the bottom used here is 31.
  if (control.className == u"ComboBox") rect.bottom = rect.top + plat::ControlPainter::FieldHeight(control);
  return rect;
}

bool Overlap(const RECT& a, const RECT& b) {
  // The comparisons are strict, so controls that only touch do not overlap: if one ends at x = 50
  // and the next begins at 50, 50 < 50 is false.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_F(PageTemplatesTest, EveryControlFitsAndNoneCoversAnother) {
  auto& windows = plat::Current<plat::WindowManager>();
  for (WORD id : kTemplates) {
    ASSERT_NE(Open(id), nullptr) << id;
    auto dialog = windows.Find(dialog_);
    std::vector<std::shared_ptr<plat::Window>> shown;
    for (HWND child : dialog->children) {
      auto control = windows.Find(child);
      const RECT rect = ShownRect(*control);
      // Applies to hidden controls and containers too. A control may end exactly on the dialog's
      // right or bottom edge.
      EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= dialog->Width() && rect.bottom <= dialog->Height())
          << id << ": control " << control->id << " lies outside the dialog";
      // The style bit is read instead of asking whether the window can be seen: the frame is
      // created without WS_VISIBLE, so nothing inside it counts as visible on screen.
      if ((control->style & WS_VISIBLE) != 0 && !IsContainer(*control)) shown.push_back(control);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      // Starting at i + 1 compares each pair once and never a control with itself; four controls
      // give six pairs.
      for (size_t j = i + 1; j < shown.size(); ++j) {
        EXPECT_FALSE(Overlap(ShownRect(*shown[i]), ShownRect(*shown[j])))
            << id << ": controls " << shown[i]->id << " and " << shown[j]->id << " cover each other";
      }
    }
  }
}

TEST_F(PageTemplatesTest, BasicsPageMatchesGolden) {
  ASSERT_NE(Open(IDD_PAGE_BASICS), nullptr);
  const SIZE size = plat::WindowPicture::SizeOf(dialog_);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
  // A new memory DC holds a one-pixel monochrome bitmap, so the 32-bit bitmap of the dialog's size
  // must be selected before drawing.
  SelectObject(dc, bitmap);
  ASSERT_TRUE(plat::WindowPicture::Draw(dc, dialog_));
  const plat::test::GoldenResult result = plat::test::CompareWithGolden(dc, "basics-page");
  // An EXPECT, so that a picture that differs still reaches the clean-up below.
  EXPECT_TRUE(result.same) << result.message;
  // The DC is deleted first because a bitmap cannot be deleted while it is selected into one.
  DeleteDC(dc);
  DeleteObject(bitmap);
}

}  // namespace
