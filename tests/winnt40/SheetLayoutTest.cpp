// Every page of the document and device sheets of the models (and the PCL 5 test
// model), and the dialogs their buttons open, as the user sees them: laid out within the page, no control over
// another, every label within its control at the page's font, every list filled.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// The printers' models, and the PCL 5 test model.
constexpr const char* kModels[] = {"z410", "z410c", "z410pcl5"};

// The Print Quality Details template of the model's writer.
int QualityDetailsOf(const std::string& model) {
  return model == "z410pcl5" ? IDD_PRINT_QUALITY_PCL5 : IDD_PRINT_QUALITY_PCLXL;
}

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

TEST_F(SheetLayoutTest, EveryPageOfBothSheetsFitsOnEveryModel) {
  for (const char* model : kModels) {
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

// The Paper page on each of its tabs (first page, other pages, back cover) once the user
// asked for a different first page, with the quick sets showing their hint for a new name.
TEST_F(SheetLayoutTest, EveryTabOfThePaperPageFits) {
  for (const char* model : kModels) {
    Use(model);
    Play(
        SheetDescriptor::kDocumentSheet,
        [](SheetDescriptor& sheet) { (void)AttributeAccess::SetValue(sheet.settings, attr::kDiffFirstPageTab, 3); },
        [&](OpenSheet& sheet) {
          HWND paper = sheet.Show(PageTitled(sheet, u"Paper"));
          ASSERT_TRUE(plat::ui::Select(paper, IDC_PAPER_SIZE, 1));  // the quick sets ask for a new name
          ASSERT_TRUE(plat::ui::Check(paper, IDC_DIFF_FIRST_PAGE, true));
          ASSERT_EQ(plat::ui::Selection(paper, IDC_QUICKSET_COMBO), std::vector<int>());
          for (int tab = 0; tab < 3; ++tab) {
            if (tab > 0) {
              SetFocus(GetDlgItem(paper, IDC_PAPER_TABS));
              ASSERT_TRUE(plat::ui::PressKey(paper, VK_RIGHT));
            }
            EXPECT_EQ(plat::ui::Visible(paper, IDC_BACK_COVER_NONE), tab == 2) << model << " tab " << tab;
            CheckLayout(paper, std::string(model) + " Paper tab " + std::to_string(tab));
          }
        });
  }
}

// The Job Storage page in each mode the user can choose, its description whole.
TEST_F(SheetLayoutTest, EveryJobStorageModeFits) {
  for (const char* model : kModels) {
    Use(model);
    PlayEveryPage(SheetDescriptor::kDocumentSheet, [&](OpenSheet& sheet) {
      HWND page = sheet.Show(PageTitled(sheet, u"Job Storage"));
      ASSERT_NE(page, nullptr) << model;
      for (const int mode : {IDC_JS_OFF, IDC_JS_PROOF_AND_HOLD, IDC_JS_PRIVATE, IDC_JS_QUICK_COPY, IDC_JS_STORED}) {
        if (!plat::ui::Enabled(page, mode)) continue;
        ASSERT_TRUE(plat::ui::Check(page, mode, true)) << model << " " << mode;
        CheckLayout(page, std::string(model) + " Job Storage mode " + std::to_string(mode));
      }
    });
  }
}

TEST_F(SheetLayoutTest, TheDialogsThePagesOpenFitOnEveryModel) {
  for (const char* model : kModels) {
    Use(model);
    const std::string prefix = std::string(model) + " ";
    PlayEveryPage(SheetDescriptor::kDocumentSheet, [&](OpenSheet& sheet) {
      const int finishing = PageTitled(sheet, u"Finishing");
      ASSERT_GE(finishing, 0);
      CheckDialogOpenedBy(sheet.Show(finishing), IDC_QUALITY_DETAILS, QualityDetailsOf(model), prefix + "Print Quality Details");
      const int effects = PageTitled(sheet, u"Effects");
      ASSERT_GE(effects, 0);
      CheckDialogOpenedBy(sheet.Show(effects), IDC_WATERMARK_EDIT, IDD_WATERMARK_DETAILS, prefix + "Watermark Details");
      const int paper = PageTitled(sheet, u"Paper");
      ASSERT_GE(paper, 0);
      CheckDialogOpenedBy(sheet.Show(paper), IDC_PAPER_CUSTOM, IDD_CUSTOM_PAPER, prefix + "Custom Paper Size");
      const int basics = PageTitled(sheet, u"Basics");
      ASSERT_GE(basics, 0);
      CheckDialogOpenedBy(sheet.Show(basics), IDC_ABOUT_BUTTON, IDD_ABOUT, prefix + "About");
      // A change the quick sets do not hold: Save asks for the new set's name.
      ASSERT_TRUE(plat::ui::Click(sheet.Show(basics), IDC_LANDSCAPE));
      CheckDialogOpenedBy(sheet.Show(basics), IDC_QUICKSET_SAVE, IDD_GET_STRING, prefix + "Quick Set name");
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
