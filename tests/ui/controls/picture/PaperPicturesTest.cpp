// The printer picture of the Paper tab (a click on a tray chooses it as the source, the
// tray in use is painted green) and the pages of the Paper tab, the Custom Paper Size
// dialog and the NT Forms tab as they look (golden pictures).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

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
#include "ui/controls/picture/GPrinterPictureWrapper.h"
#include "ui/controls/picture/GTrayPictureFeature.h"
#include "ui/controls/rules/RuleReasons.h"
#include "ui/utilities/ResourceModule.h"

namespace winnt40test {
namespace {

constexpr int kPicturedPaperTab = 2;
constexpr int kPicturedFormsTab = 0;
constexpr int kPicture = 2021;
constexpr int kPicturedCustomButton = 2016;
constexpr WORD kCustomDialog = 8000;
constexpr int16_t kPicturedTray2 = 4;
// The Z410c's trays the picture shows (Tray 1 above Tray 2, the optional 500-sheet tray
// below), and a point inside each tray's front.
constexpr int16_t kUpperTray = 3;
constexpr int16_t kLowerTray = 4;
constexpr int16_t kPicturedOptionalTray = 6;
constexpr POINT kUpperFront{60, 75};
constexpr POINT kLowerFront{50, 125};
constexpr POINT kOptionalFront{50, 150};  // below the duplex unit

void SetPictureChoices(MPersistentObject* settings, std::initializer_list<std::pair<int32_t, int16_t>> values) {
  for (const auto& [id, value] : values) SetChoice(*settings, id, value);
}

void SetText(MPersistentObject* settings, int32_t id, const char* text) {
  auto* held = dynamic_cast<GStringAttribute*>(settings->FindById(id));
  ASSERT_NE(held, nullptr) << id;
  held->SetValue(OLCString(text));
}

// A click on the picture where a point of the printer bitmap lies.
void ClickPicture(HWND page, POINT inPicture) {
  HWND picture = GetDlgItem(page, kPicture);
  RECT client{};
  GetClientRect(picture, &client);
  POINT at{(client.right - 196) / 2 + inPicture.x, (client.bottom - 178) / 2 + inPicture.y};
  ClientToScreen(picture, &at);
  plat::Current<plat::WindowManager>().SetCursorPos(at);
  ASSERT_TRUE(plat::ui::Click(page, kPicture));
}

void ExpectLooksAsBefore(HWND window, const std::string& name) {
  const SIZE size = plat::WindowPicture::SizeOf(window);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
  SelectObject(dc, bitmap);
  ASSERT_TRUE(plat::WindowPicture::Draw(dc, window));
  const plat::test::GoldenResult result = plat::test::CompareWithGolden(dc, name);
  EXPECT_TRUE(result.same) << name << ": " << result.message;
  DeleteDC(dc);
  DeleteObject(bitmap);
}

class PaperPicturesTest : public HostedSheetTest {
 protected:
  void OpenPaper(const std::function<void(SheetDescriptor&)>& prepare,
                 const std::function<void(OpenSheet&, HWND page)>& user) {
    Play(
        SheetDescriptor::kDocumentSheet,
        [&](SheetDescriptor& sheet) {
          SetPictureChoices(sheet.settings, {{attr::kPaperSize, 1},
                                     {attr::kInputBin, kPicturedTray2},
                                     {attr::kInputBinRest, kPicturedTray2},
                                     {attr::kUseDiffFirstPageChoice, 0},
                                     {attr::kBackCoverChoice, 0},
                                     {attr::kBackCoverTrayChoice, kPicturedTray2},
                                     {attr::kDiffFirstPageTab, 3},
                                     {attr::kMeasurementUnits, 1}});
          if (prepare) prepare(sheet);
        },
        [&](OpenSheet& sheet) { user(sheet, sheet.Show(kPicturedPaperTab)); });
  }
};

// Shows a page tab of the Paper tab (0 first page, 1 other pages, 2 back cover) as a
// change of the page.
void ShowTab(OpenSheet& sheet, HWND page, int16_t tab) {
  sheet.Context().BeginChange(page);
  (void)sheet.Context().StateView().SetValue(rules::kPaperTabPage, tab);
  (void)sheet.Page(kPicturedPaperTab).FinishChange(1);
}

// Clicks on the trays of the picture choose them (here the other pages' source, which
// the rules leave alone when the Z410c lacks the tray); the optional tray is there only
// when installed, below the duplex unit.
TEST_F(PaperPicturesTest, AClickOnATrayMakesItTheSource) {
  const auto otherPages = [](const char* optional) {
    return [optional](SheetDescriptor& sheet) {
      SetPictureChoices(sheet.settings, {{attr::kUseDiffFirstPageChoice, 1}});
      SetText(sheet.settings, attr::kOptionalPaperSources, optional);
    };
  };
  OpenPaper(otherPages(""), [](OpenSheet& sheet, HWND page) {
    ShowTab(sheet, page, 1);
    ClickPicture(page, kUpperFront);
    EXPECT_EQ(sheet.Value(attr::kInputBinRest), kUpperTray);
    ClickPicture(page, kLowerFront);
    EXPECT_EQ(sheet.Value(attr::kInputBinRest), kLowerTray);
    ClickPicture(page, kOptionalFront);
    EXPECT_EQ(sheet.Value(attr::kInputBinRest), kLowerTray) << "no optional tray installed";
    ClickPicture(page, POINT{5, 5});
    EXPECT_EQ(sheet.Value(attr::kInputBinRest), kLowerTray) << "no tray there";
    EXPECT_EQ(sheet.Value(attr::kInputBin), kPicturedTray2) << "the first page keeps its source";
  });
  OpenPaper(otherPages("500-sheet tray"), [](OpenSheet& sheet, HWND page) {
    ShowTab(sheet, page, 1);
    ClickPicture(page, kOptionalFront);
    EXPECT_EQ(sheet.Value(attr::kInputBinRest), kPicturedOptionalTray);
  });
  // With the same paper for every page a click sets both sources.
  OpenPaper({}, [](OpenSheet& sheet, HWND page) {
    ClickPicture(page, kLowerFront);
    EXPECT_EQ(sheet.Value(attr::kInputBinRest), kLowerTray);
  });
}

// On the Back Cover tab a click chooses its source only with an alternate source.
TEST_F(PaperPicturesTest, TheBackCoverTrayIsClickedOnlyWithAnAlternateSource) {
  for (int16_t choice : {int16_t{1}, int16_t{2}}) {
    const auto prepare = [choice](SheetDescriptor& sheet) {
      SetPictureChoices(sheet.settings, {{attr::kUseDiffFirstPageChoice, 1}, {attr::kBackCoverChoice, choice}});
    };
    OpenPaper(prepare, [choice](OpenSheet& sheet, HWND page) {
      ShowTab(sheet, page, 2);
      ClickPicture(page, kUpperFront);
      EXPECT_EQ(sheet.Value(attr::kBackCoverTrayChoice), choice == 2 ? kUpperTray : kPicturedTray2) << choice;
    });
  }
}

// Without permission to change settings a click changes nothing and no hand is shown.
TEST_F(PaperPicturesTest, WithoutPermissionTheTraysCannotBeClicked) {
  OpenPaper([](SheetDescriptor& sheet) { sheet.pageGroups |= SheetDescriptor::kNoPermission; },
            [](OpenSheet& sheet, HWND page) {
              ClickPicture(page, kLowerFront);
              EXPECT_EQ(sheet.Value(attr::kInputBinRest), kPicturedTray2);
              EXPECT_NE(plat::Current<plat::WindowManager>().Cursor(),
                        LoadCursorW(GetModuleInstance(), MAKEINTRESOURCEW(GPrinterPictureWrapper::kHandCursor)));
            });
}

// Every picture of a sheet draws from one memory context: a second picture finds it made,
// and closing it leaves it to the first.
TEST_F(PaperPicturesTest, ThePicturesOfASheetShareOneMemoryContext) {
  OpenPaper({}, [](OpenSheet& sheet, HWND page) {
    GTrayPictureFeature probe(&sheet.Context());
    const HDC shared = probe.MemoryDC();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(probe.UserCount(), 1);
    {
      constexpr GControlHelpEntry kHelp[] = {{kPicture, 606}, {0, 0}};
      GPrinterPictureWrapper second(std::make_unique<GTrayPictureFeature>(&sheet.Context()), kHelp, false);
      second.Attach(page);
      EXPECT_EQ(probe.UserCount(), 2);
      EXPECT_EQ(probe.MemoryDC(), shared) << "not made twice";
    }
    EXPECT_EQ(probe.UserCount(), 1);
    EXPECT_EQ(probe.MemoryDC(), shared) << "kept for the page's picture";
  });
}

// The Paper tab on each of its tabs, with the tray in use painted green.
TEST_F(PaperPicturesTest, ThePaperTabLooksAsBefore) {
  OpenPaper([](SheetDescriptor& sheet) { SetPictureChoices(sheet.settings, {{attr::kInputBin, kUpperTray}}); },
            [](OpenSheet&, HWND page) { ExpectLooksAsBefore(page, "paper-all-pages"); });
  const auto split = [](SheetDescriptor& sheet) {
    SetPictureChoices(sheet.settings, {{attr::kUseDiffFirstPageChoice, 1},
                               {attr::kInputBin, kUpperTray},
                               {attr::kInputBinRest, kLowerTray},
                               {attr::kBackCoverChoice, 2},
                               {attr::kBackCoverTrayChoice, kUpperTray}});
  };
  OpenPaper(split, [](OpenSheet& sheet, HWND page) {
    ExpectLooksAsBefore(page, "paper-first-page");
    for (const auto& [tab, name] : {std::pair<int16_t, const char*>{1, "paper-other-pages"}, {2, "paper-back-cover"}}) {
      ShowTab(sheet, page, tab);
      ExpectLooksAsBefore(page, name);
    }
  });
}

TEST_F(PaperPicturesTest, TheCustomPaperSizeDialogAndTheFormsTabLookAsBefore) {
  OpenPaper({}, [](OpenSheet&, HWND page) {
    plat::Current<plat::DialogScripts>().QueueById(kCustomDialog, [](HWND dialog) {
      ExpectLooksAsBefore(dialog, "custom-paper-size");
    });
    ASSERT_TRUE(plat::ui::Click(page, kPicturedCustomButton));
  });
  Play(SheetDescriptor::kDeviceSheet, {},
       [](OpenSheet& sheet) { ExpectLooksAsBefore(sheet.Show(kPicturedFormsTab), "nt-forms"); });
}

}  // namespace
}  // namespace winnt40test
