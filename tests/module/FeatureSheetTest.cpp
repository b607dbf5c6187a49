// The Color page and the watermark controls through Z410UI.DLL as a host opens the document
// sheet: what the user chose there is in the DEVMODE the sheet hands out after OK, as the
// module's own description of a DEVMODE reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Windows.h"
#include "platform/files/FileSystem.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/system/World.h"
#include "platform/windows/CommonPropertySheet.h"
#include "platform/windows/DialogScripts.h"
#include "platform/windows/PropertySheet.h"
#include "platform/windows/PropertySheetHost.h"
#include "platform/windows/UserActions.h"
#include "module/ModuleGone.h"
#include "support/BuildPaths.h"
#include "support/HangGuard.h"
#include "support/PrivateModules.h"
#include "support/SpoolerFixture.h"
#include "support/Waits.h"

namespace {

using DescribeFn = DWORD(LPCWSTR, const DEVMODEW*, LPSTR, DWORD);
using SheetFn = LONG(PROPSHEETUI_INFO*, LPARAM);

// Pages are addressed by their position in the sheet, passed to both SelectPage and Page, so these
// two constants must follow if the order of the pages changes.
constexpr int kEffectsPage = 1;
constexpr int kColorPage = 4;
constexpr int kGrayscale = 14116;
constexpr int kOptions = 14004;
// The ids typed WORD name dialogs: QueueById matches a script to the dialog by them. The int ids
// name controls inside a page or dialog.
constexpr WORD kManualColor = 14501;
constexpr int kTextHalftone = 13508;
constexpr int kFirstPageOnly = 6012;
constexpr int kWatermarkChoice = 6011;
constexpr int kEdit = 6013;
constexpr WORD kDetails = 5000;
constexpr int kNew = 5003;
constexpr int kMessage = 5006;
constexpr int kCustomAngle = 5021;
constexpr int kAngle = 5022;
constexpr int kColor = 5027;

using moduletest::ModuleGone;

class FeatureSheetTest : public plat::test::SpoolerFixture {
 protected:
  void SetUp() override {
    SpoolerFixture::SetUp();
    auto& files = plat::Current<plat::FileSystem>();
    // The mount has to come before LoadLibraryW below, which finds Z410UI.DLL by its bare name.
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())));
    // Read as binary so that the bytes reach the simulated disk unchanged. The colour model's file
    // is stored under the fixed name Z410.DAT, before the printer is added and the module loaded.
    std::ifstream in(std::filesystem::path(::test::ModelDir()) / "z410c.gpd", std::ios::binary);
    ASSERT_TRUE(in);
    WriteFile(u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\Z410.DAT",
              std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    AddPrinter(u"Office");
    module_ = LoadLibraryW(u"Z410UI.DLL");
    ASSERT_NE(module_, nullptr) << GetLastError();
    // The printer is initialised as an installer does: its settings are stored.
    auto printerEvent = reinterpret_cast<BOOL (*)(LPWSTR, INT, DWORD, LPARAM)>(GetProcAddress(module_, "DrvPrinterEvent"));
    ASSERT_NE(printerEvent, nullptr);
    (void)printerEvent(const_cast<LPWSTR>(u"Office"), PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI, 0);
    printer_ = Open(u"Office", PRINTER_ALL_ACCESS);
  }
  void TearDown() override {
    // A failed ASSERT in SetUp still leads here, so both handles may be null. The printer is
    // closed while the driver module is still loaded.
    if (printer_ != nullptr) ClosePrinter(printer_);
    if (module_ != nullptr) {
      // This gives back only the reference taken in SetUp; the module can stay loaded after it,
      // hence the wait that follows.
      EXPECT_TRUE(FreeLibrary(module_));
    }
    // Nothing tells when the keep-alive worker lets the module go: the table is looked at.
    EXPECT_TRUE(::test::PollUntil(ModuleGone))
        << "hung: the keep-alive worker had not let the module go after " << ::test::HangGuardText();
    SpoolerFixture::TearDown();
  }

  HMODULE module_ = nullptr;
  HANDLE printer_ = nullptr;
};

// The DEVMODE's settings tree as the module describes it, one attribute a line.
std::string Described(HMODULE module, const std::vector<BYTE>& devMode) {
  auto describe = reinterpret_cast<DescribeFn*>(GetProcAddress(module, "KZDrv_DescribeDevMode"));
  // An empty description makes every expected line below count as missing, so a lost export fails
  // the test instead of crashing it.
  if (describe == nullptr) return {};
  // 1 << 18 is 262144 bytes, all zero to begin with. Returning through c_str() cuts the string at
  // the first zero, so the unused rest of the buffer is dropped.
  std::string text(1 << 18, '\0');
  (void)describe(u"Office", reinterpret_cast<const DEVMODEW*>(devMode.data()), text.data(),
                 static_cast<DWORD>(text.size()));
  return text.c_str();
}

TEST_F(FeatureSheetTest, TheColorAndWatermarkChoicesAreInTheDevModeAfterOk) {
  // The header keeps a raw pointer into this buffer and repeats its size, 1172. The vector must
  // not be resized before the sheet has closed, and both numbers must change together.
  std::vector<BYTE> out(1172, 0);
  DOCUMENTPROPERTYHEADER header{plat::kDocumentPropertyHeaderSize, 0, printer_, const_cast<LPWSTR>(u"Office"),
                                nullptr, reinterpret_cast<DEVMODEW*>(out.data()), 1172, DM_COPY | DM_UPDATE};
  auto sheetFunction = reinterpret_cast<SheetFn*>(GetProcAddress(module_, "DrvDocumentPropertySheets"));
  ASSERT_NE(sheetFunction, nullptr);
  // Both dialog scripts are queued before the sheet opens, because the clicks that open these
  // dialogs happen inside the sheet's own script.
  plat::Current<plat::DialogScripts>().QueueById(kManualColor, [](HWND dialog) {
    EXPECT_TRUE(plat::ui::Select(dialog, kTextHalftone, u"Smooth"));
    EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
  });
  plat::Current<plat::DialogScripts>().QueueById(kDetails, [](HWND dialog) {
    EXPECT_TRUE(plat::ui::Click(dialog, kNew));
    EXPECT_TRUE(plat::ui::Type(dialog, kMessage, u"QUARTERLY"));
    EXPECT_TRUE(plat::ui::Leave(dialog, kMessage));
    // The custom angle is switched on before a value is typed for it.
    EXPECT_TRUE(plat::ui::Click(dialog, kCustomAngle));
    EXPECT_TRUE(plat::ui::Type(dialog, kAngle, u"30"));
    EXPECT_TRUE(plat::ui::Leave(dialog, kAngle));
    EXPECT_TRUE(plat::ui::Select(dialog, kColor, u"Blue"));
    EXPECT_TRUE(plat::ui::Click(dialog, IDOK));
  });
  // CommonPropertySheetUIW below runs this script. A failed ASSERT in here leaves only the lambda,
  // before Ok is reached, and the test then goes on to its check of the sheet's result.
  plat::Current<plat::PropertySheetHost>().Queue([&](plat::PropertySheet& sheet) {
    ASSERT_TRUE(sheet.SelectPage(kColorPage));
    HWND color = sheet.Page(kColorPage);
    ASSERT_TRUE(plat::ui::Click(color, kGrayscale));
    // This click opens the kManualColor dialog, whose script answers it with OK.
    ASSERT_TRUE(plat::ui::Click(color, kOptions));
    ASSERT_TRUE(sheet.SelectPage(kEffectsPage));
    HWND effects = sheet.Page(kEffectsPage);
    ASSERT_TRUE(plat::ui::Click(effects, kEdit));
    // The details script has finished by now, so the page must already show the new watermark,
    // named after its message text.
    EXPECT_EQ(plat::ui::Text(effects, kWatermarkChoice), u"QUARTERLY");
    ASSERT_TRUE(plat::ui::Click(effects, kFirstPageOnly));
    ASSERT_TRUE(sheet.Ok());
  });
  DWORD result = 0;
  ASSERT_EQ(CommonPropertySheetUIW(nullptr, sheetFunction, reinterpret_cast<LPARAM>(&header), &result), CPSUI_OK);
  const std::string described = Described(module_, out);
  // Each entry is looked for as a substring, so the order of the description does not matter. The
  // grayscale click, for example, must turn up as PrintColorAsGray: 1.
  for (const char* line : {"GValueAttribute 296 PrintColorAsGray: 1", "GStringAttribute 383 SelectedWatermarkName: \"QUARTERLY\"",
                           "GValueAttribute 382 WMFirstPageOnly: 1", "GValueAttribute 1112 Watermarks: 999"}) {
    EXPECT_NE(described.find(line), std::string::npos) << line << "\n" << described;
  }
}

}  // namespace
