// The property sheets as a host opens them through Z410UI.DLL: the module the build
// makes, its resource module beside it, a printer on the Z410c model, and the common
// property sheet harness playing the user.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/BuildPaths.h"
#include "support/HangGuard.h"
#include "support/PrivateModules.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/Modules.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/system/World.h"
#include "platform/windows/CommonPropertySheet.h"
#include "platform/windows/PropertySheet.h"
#include "platform/windows/PropertySheetHost.h"
#include "support/SpoolerFixture.h"
#include "support/Waits.h"

namespace {

using Titles = std::vector<std::u16string>;

// An export named by its ordinal.
LPCSTR Ordinal(WORD ordinal) { return reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(ordinal)); }

// Unlike a fixture with one machine per suite, this one sets up the printer and loads the module
// for each test, and waits for the module to go before the base fixture is torn down.
class Z410UISheetTest : public plat::test::SpoolerFixture {
 protected:
  // The module directory, the data file and the printer are all in place before the module is
  // loaded, and the base fixture comes before them because they are created on its machine.
  void SetUp() override {
    SpoolerFixture::SetUp();
    auto& files = plat::Current<plat::FileSystem>();
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())));
    // Read from the real disk in binary mode, so that the bytes reach the simulated drive
    // unchanged. It is stored there as Z410.DAT in the driver directory.
    std::ifstream in(std::filesystem::path(::test::ModelDir()) / "z410c.gpd", std::ios::binary);
    ASSERT_TRUE(in);
    WriteFile(u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\Z410.DAT",
              std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    AddPrinter(u"Office");
    module_ = LoadLibraryW(u"Z410UI.DLL");
    ASSERT_NE(module_, nullptr) << GetLastError();
  }
  // Printers are closed while the module is still loaded, then the test's reference is dropped,
  // and the base fixture goes last because the worker still needs its machine until it ends.
  void TearDown() override {
    for (HANDLE printer : opened_) ClosePrinter(printer);
    if (module_ != nullptr) {
      EXPECT_TRUE(FreeLibrary(module_));
    }
    // The keep-alive worker holds the module a little longer; it must end with this machine.
    // Nothing tells when the keep-alive worker lets the module go: the table is looked at.
    EXPECT_TRUE(::test::PollUntil([] { return GetModuleHandleW(u"Z410UI.DLL") == nullptr; }))
        << "hung: the keep-alive worker had not let the module go after " << ::test::HangGuardText();
    EXPECT_EQ(GetModuleHandleW(u"Z410UI.DLL"), nullptr);
    SpoolerFixture::TearDown();
  }
  template <class Function>
  Function* Entry(LPCSTR name) {
    // The name may also be an ordinal made by Ordinal(). The cast is unchecked, so the template
    // argument must match the export's signature.
    return reinterpret_cast<Function*>(GetProcAddress(module_, name));
  }
  // Opens a new handle on every call and records it in opened_, so TearDown closes it and tests
  // must not.
  HANDLE Printer() {
    opened_.push_back(Open(u"Office", PRINTER_ALL_ACCESS));
    return opened_.back();
  }
  static plat::PropertySheetHost& Host() { return plat::Current<plat::PropertySheetHost>(); }

  HMODULE module_ = nullptr;
  std::vector<HANDLE> opened_;
};

TEST_F(Z410UISheetTest, TheUIEntryPointsAreExportedByOrdinalToo) {
  // Each export must be reachable in three ways, by name and by two ordinals, with the same
  // address each time. UI_INITIALIZE, for instance, is found by its name, by 98 and by 119.
  struct Case {
    const char* name;
    WORD ordinalOnly;
    WORD namedOrdinal;
  };
  for (const Case& c : {Case{"UI_INTERFACEVERSION", 97, 120}, Case{"UI_INITIALIZE", 98, 119},
                        Case{"UI_DESTROY", 99, 118}, Case{"UI_CONFIGTOSETTINGS", 100, 117},
                        Case{"UI_SETTINGSTOCONFIG", 101, 121}}) {
    const FARPROC named = GetProcAddress(module_, c.name);
    ASSERT_NE(named, nullptr) << c.name;
    EXPECT_EQ(GetProcAddress(module_, Ordinal(c.ordinalOnly)), named) << c.name;
    EXPECT_EQ(GetProcAddress(module_, Ordinal(c.namedOrdinal)), named) << c.name;
  }
  // One past the run 97 to 101, so the lookup must fail instead of returning a neighbour.
  EXPECT_EQ(GetProcAddress(module_, Ordinal(102)), nullptr);
  EXPECT_EQ(Entry<LONG_PTR()>(Ordinal(97))(), 2);
}

TEST_F(Z410UISheetTest, TheDocumentSheetShowsThisModulesPagesAndCancelLeavesTheCallersDevMode) {
  // 1172 bytes are the 220 of a DEVMODEW plus the 952 private bytes checked at the end. The zero
  // fill makes a write after Cancel visible.
  std::vector<BYTE> out(1172, 0);
  // No input DEVMODE is given, and DM_COPY asks for the result to be written to the output buffer,
  // whose size is passed with it.
  DOCUMENTPROPERTYHEADER header{plat::kDocumentPropertyHeaderSize, 0, Printer(), const_cast<LPWSTR>(u"Office"),
                                nullptr, reinterpret_cast<DEVMODEW*>(out.data()), 1172, DM_COPY};
  auto sheetFunction = Entry<LONG(PROPSHEETUI_INFO*, LPARAM)>("DrvDocumentPropertySheets");
  ASSERT_NE(sheetFunction, nullptr);
  DWORD result = 0;
  // The user's answer is queued before the sheet is opened, because the call below returns only
  // once the sheet has been closed.
  Host().Queue([](plat::PropertySheet& sheet) { ASSERT_TRUE(sheet.Cancel()); });
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, sheetFunction, reinterpret_cast<LPARAM>(&header), &result), CPSUI_CANCEL);
  ASSERT_EQ(Host().ShownSheets().size(), 1u);
  EXPECT_EQ(Host().ShownSheets()[0].pageTitles, (Titles{u"Finishing", u"Effects", u"Paper", u"Basics", u"Color"}));
  // Cancel must leave the buffer as it was, byte for byte.
  EXPECT_EQ(out, std::vector<BYTE>(1172, 0));

  // The same header and buffer are used again, so the difference in the buffer comes from
  // answering OK instead of Cancel.
  Host().Queue([](plat::PropertySheet& sheet) { ASSERT_TRUE(sheet.Ok()); });
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, sheetFunction, reinterpret_cast<LPARAM>(&header), &result), CPSUI_OK);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmDriverExtra, 952);
}

TEST_F(Z410UISheetTest, PrinterPropertiesShowsTheDeviceSheetAndAnswersWhetherItWasAccepted) {
  auto properties = Entry<BOOL(HWND, HANDLE)>("PrinterProperties");
  ASSERT_NE(properties, nullptr);
  // OK must give TRUE and Cancel FALSE. Each answer is queued just before the call it is meant
  // for, and both calls together leave two sheets in the host's list.
  Host().Queue([](plat::PropertySheet& sheet) { ASSERT_TRUE(sheet.Ok()); });
  EXPECT_EQ(properties(nullptr, Printer()), TRUE);
  Host().Queue([](plat::PropertySheet& sheet) { ASSERT_TRUE(sheet.Cancel()); });
  EXPECT_EQ(properties(nullptr, Printer()), FALSE);
  ASSERT_EQ(Host().ShownSheets().size(), 2u);
  // Forms and Configure have no title string: their dialogs' captions name them.
  EXPECT_EQ(Host().ShownSheets()[0].pageTitles, (Titles{u"NT Forms", u"Configure"}));
}

}  // namespace
