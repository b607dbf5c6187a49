// Every page of the document and device sheets of both models, and the dialogs their
// buttons open, as the user sees them: laid out within the page, no control over
// another, every label within its control at the page's font, every list filled.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "HostedSheetFixture.h"
#include "LayoutCheck.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "platform/system/World.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/User32.h"
#include "platform/windows/UserActions.h"
#include "Z410UIResources.h"

namespace winnt40test {
namespace {

class SheetLayoutTest : public HostedSheetTest {
 protected:
  void Use(const char* model) {
    UseModel(model);
    sheets_.reset();
    driver_ = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
    sheets_ = std::make_unique<GNTPropertySheets>(*driver_);
  }

  // Plays the sheet with job storage on, so that every page it can have is there.
  void PlayEveryPage(uint32_t kind, const std::function<void(OpenSheet&)>& user) {
    Play(
        kind,
        [](SheetDescriptor& sheet) {
          (void)AttributeAccess::SetValue(sheet.settings, attr::kJobRetention, 1);
          (void)AttributeAccess::SetValue(sheet.settings, attr::kPrinterHardDisk, 1);
        },
        user);
  }
};

// The page of the sheet whose caption is `title` (-1 when the sheet has none).
int PageTitled(OpenSheet& sheet, const std::u16string& title) {
  for (int page = 0; page < sheet.PageCount(); ++page) {
    if (sheet.Title(page) == title) return page;
  }
  return -1;
}

// Checks the modal dialog of template `dialogId` that a click on `button` opens, then
// cancels or closes it.
void CheckDialogOpenedBy(HWND page, int button, int dialogId, const std::string& name) {
  bool shown = false;
  plat::Current<plat::DialogScripts>().QueueById(static_cast<WORD>(dialogId), [&](HWND dialog) {
    shown = true;
    CheckLayout(dialog, name);
    const int leave = GetDlgItem(dialog, IDCANCEL) != nullptr ? IDCANCEL : (GetDlgItem(dialog, IDCLOSE) != nullptr ? IDCLOSE : IDOK);
    EXPECT_TRUE(plat::ui::Click(dialog, leave)) << name;
  });
  EXPECT_TRUE(plat::ui::Click(page, button)) << name;
  EXPECT_TRUE(shown) << name << " did not open";
}

TEST_F(SheetLayoutTest, EveryPageOfBothSheetsFitsOnBothModels) {
  for (const char* model : {"z410", "z410c"}) {
    Use(model);
    for (const uint32_t kind : {SheetDescriptor::kDocumentSheet, SheetDescriptor::kDeviceSheet}) {
      PlayEveryPage(kind, [&](OpenSheet& sheet) {
        EXPECT_GT(sheet.PageCount(), 1) << model;
        for (int page = 0; page < sheet.PageCount(); ++page) {
          HWND window = sheet.Show(page);
          const std::u16string caption = sheet.Title(page);
          CheckLayout(window, std::string(model) + " page " + std::to_string(page) + " (" +
                                  std::string(caption.begin(), caption.end()) + ")");
        }
      });
    }
  }
}

// The Z410 shows no two-sided printing row without its duplexing unit; the Document
// Options frame still shows, around the rows it holds.
TEST_F(SheetLayoutTest, TheDocumentOptionsFrameHoldsItsRowsWithoutTwoSidedPrinting) {
  Use("z410");
  PlayEveryPage(SheetDescriptor::kDocumentSheet, [&](OpenSheet& sheet) {
    HWND finishing = sheet.Show(PageTitled(sheet, u"Finishing"));
    ASSERT_FALSE(plat::ui::Visible(finishing, IDC_DUPLEX));
    ASSERT_TRUE(plat::ui::Visible(finishing, IDC_DOCUMENT_OPTIONS_GROUP));
    RECT frame{};
    RECT row{};
    ASSERT_TRUE(GetWindowRect(GetDlgItem(finishing, IDC_DOCUMENT_OPTIONS_GROUP), &frame));
    ASSERT_TRUE(GetWindowRect(GetDlgItem(finishing, IDC_PAGES_PER_SHEET_EDIT), &row));
    EXPECT_LT(frame.top, row.top);
    EXPECT_GT(frame.bottom, row.bottom);
  });
}

TEST_F(SheetLayoutTest, TheDialogsThePagesOpenFitOnBothModels) {
  for (const char* model : {"z410", "z410c"}) {
    Use(model);
    const std::string prefix = std::string(model) + " ";
    PlayEveryPage(SheetDescriptor::kDocumentSheet, [&](OpenSheet& sheet) {
      const int effects = PageTitled(sheet, u"Effects");
      ASSERT_GE(effects, 0);
      CheckDialogOpenedBy(sheet.Show(effects), IDC_WATERMARK_EDIT, IDD_WATERMARK_DETAILS, prefix + "Watermark Details");
      const int paper = PageTitled(sheet, u"Paper");
      ASSERT_GE(paper, 0);
      CheckDialogOpenedBy(sheet.Show(paper), IDC_PAPER_CUSTOM, IDD_CUSTOM_PAPER, prefix + "Custom Paper Size");
      const int basics = PageTitled(sheet, u"Basics");
      ASSERT_GE(basics, 0);
      CheckDialogOpenedBy(sheet.Show(basics), IDC_ABOUT_BUTTON, IDD_ABOUT, prefix + "About");
      if (const int color = PageTitled(sheet, u"Color"); color >= 0) {
        CheckDialogOpenedBy(sheet.Show(color), IDC_COLOR_OPTIONS, IDD_MANUAL_COLOR, prefix + "Manual Color Options");
      }
    });
    PlayEveryPage(SheetDescriptor::kDeviceSheet, [&](OpenSheet& sheet) {
      const int configure = PageTitled(sheet, u"Configure");
      ASSERT_GE(configure, 0);
      CheckDialogOpenedBy(sheet.Show(configure), IDC_MORE_OPTIONS, IDD_MORE_CONFIGURATION,
                          prefix + "More Configuration Options");
    });
  }
}

}  // namespace
}  // namespace winnt40test
