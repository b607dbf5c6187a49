// Z410UI.DLL as a host loads it: the shared object the build makes, loaded through the
// platform's LoadLibraryW by a program that holds the platform alone and exports it, so
// the module works on this program's machine.
#include <gtest/gtest.h>

#include <new>

#include "module/ModuleGone.h"
#include "support/BuildPaths.h"
#include "support/PrivateModules.h"
#include "support/Waits.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/ModuleTable.h"
#include "platform/modules/Modules.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/text/CRuntimeLocale.h"
#include "platform/windows/CommonPropertySheet.h"

namespace {

// Each name is looked up with GetProcAddress on the loaded module. A failed lookup prints the
// name, so a dropped or renamed export can be told from the message.
constexpr const char* kEntryPoints[] = {
    "DllMain",
    "DrvDocumentPropertySheets",
    "DrvDevicePropertySheets",
    "DrvDeviceCapabilities",
    "DrvConvertDevMode",
    "DrvDocumentEvent",
    "DrvPrinterEvent",
    "DrvUpgradePrinter",
    "DevQueryPrintEx",
    "DrvDocumentProperties",
    "DrvAdvancedDocumentProperties",
    "PrinterProperties",
    "UI_INTERFACEVERSION",
    "UI_INITIALIZE",
    "UI_DESTROY",
    "UI_CONFIGTOSETTINGS",
    "UI_SETTINGSTOCONFIG",
    "KZDrv_RegisterExtension",
    "KZDrv_QueryInterface",
    "KZDrv_UIGetValue",
    "KZDrv_UIGetExtSettings",
    "KZDrv_UISetExtSettings",
    "KZDrv_GetValue",
    "KZDrv_GetExtSettings",
    "KZDrv_SetExtSettings",
    "KZDrv_DescribeDevMode",
    "KZDrv_WhyDevModePrivatePartIsNotTaken",
    "KZDrv_WhyDataFileDoesNotLoad",
};

using moduletest::ModuleGone;

// One machine for the whole program, as a host process has: the module is loaded and
// unloaded on it test after test.
class Z410UIModuleTest : public ::testing::Test {
 protected:
  // Runs once, before the first test, and TearDown never resets the machine. Without the mount on
  // the module directory, LoadLibraryW would have no Z410UI.DLL to find there.
  static void SetUpTestSuite() {
    plat::World::Reset();
    auto& files = plat::Current<plat::FileSystem>();
    ASSERT_TRUE(files.Mount(files.ModuleDirectory(), ::test::PrivateModules(::test::ModuleDir())));
  }
  // A non-null module_ means the test still owns its reference; tests that free it themselves set
  // module_ to null first. The wait matters because the next test runs on the same machine and
  // must not meet a module that is still loaded.
  void TearDown() override {
    if (module_ != nullptr) {
      EXPECT_TRUE(FreeLibrary(module_));
    }
    EXPECT_TRUE(::test::PollUntil(ModuleGone)) << "the keep-alive worker let the module go";
  }
  // Stores the handle in module_ so that TearDown releases it. It uses EXPECT_NE because an ASSERT
  // cannot return from a function with a result, so callers assert on the returned handle.
  HMODULE Load() {
    module_ = LoadLibraryW(u"Z410UI.DLL");
    EXPECT_NE(module_, nullptr) << GetLastError();
    return module_;
  }
  template <class Function>
  Function* Entry(const char* name) {
    // The cast is unchecked: the template argument must match the export's real signature, and an
    // unknown name gives a null pointer that must not be called.
    return reinterpret_cast<Function*>(GetProcAddress(module_, name));
  }

  HMODULE module_ = nullptr;
};

TEST_F(Z410UIModuleTest, LoadsExportsEveryEntryPointAndUnloadsCleanly) {
  // Taken before the load, so the same value can show both that loading changes the handler and
  // that unloading restores it.
  const std::new_handler before = std::get_new_handler();
  ASSERT_NE(Load(), nullptr);
  for (const char* name : kEntryPoints) EXPECT_NE(GetProcAddress(module_, name), nullptr) << name;
  EXPECT_NE(std::get_new_handler(), before) << "the memory reserve is in place";
  EXPECT_NE(plat::Current<plat::CRuntimeLocale>().CodePage(plat::LocaleCategory::CType), 0u);
  // One reference is from LoadLibraryW and the second is the worker's, which is why a single
  // FreeLibrary does not unload the module at once.
  EXPECT_EQ(plat::Current<plat::ModuleTable>().References(module_), 2u) << "the keep-alive worker holds it";

  EXPECT_TRUE(FreeLibrary(module_));
  module_ = nullptr;
  // The handler can be compared only once the module is really gone, so the test waits here first.
  ASSERT_TRUE(::test::PollUntil(ModuleGone));
  EXPECT_EQ(std::get_new_handler(), before) << "the memory reserve is gone with the module";
}

TEST_F(Z410UIModuleTest, TheModuleLoadsAgainAfterItWasUnloaded) {
  ASSERT_NE(Load(), nullptr);
  EXPECT_TRUE(FreeLibrary(module_));
  module_ = nullptr;
  ASSERT_TRUE(::test::PollUntil(ModuleGone));
  // The second load must give a working module, not just a handle, so an export is called through
  // it. TearDown frees this one.
  ASSERT_NE(Load(), nullptr);
  EXPECT_EQ(Entry<LONG_PTR()>("UI_INTERFACEVERSION")(), 2);
}

TEST_F(Z410UIModuleTest, EntryPointsCalledThroughTheModuleCheckTheirArguments) {
  ASSERT_NE(Load(), nullptr);
  EXPECT_EQ(Entry<LONG(PPROPSHEETUI_INFO, LPARAM)>("DrvDocumentPropertySheets")(nullptr, 0), -1);
  DRIVER_UPGRADE_INFO_1 upgrade{const_cast<LPWSTR>(u"Office"), const_cast<LPWSTR>(u"C:\\OLD")};
  // Cleared so that the error read below cannot be left over from an earlier call.
  SetLastError(0);
  // The record is a complete level 1 one but the level passed is 2, and the call is expected to
  // refuse that with an invalid parameter error.
  EXPECT_EQ(Entry<BOOL(DWORD, LPBYTE)>("DrvUpgradePrinter")(2, reinterpret_cast<LPBYTE>(&upgrade)), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Entry<WORD(LPCSTR, LPVOID, LPCSTR, DWORD)>("KZDrv_RegisterExtension")("No Such Printer", nullptr,
                                                                                   "KZEXT.DLL", 0),
            1);
  // There is no printer handle here, and -1 is the spooler's failure answer for a document event.
  EXPECT_EQ(Entry<INT(HANDLE, HDC, INT, ULONG, LPVOID, ULONG, LPVOID)>("DrvDocumentEvent")(
                nullptr, nullptr, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr),
            -1);
}

}  // namespace
