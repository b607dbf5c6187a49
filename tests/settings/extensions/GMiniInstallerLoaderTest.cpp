/*
 * Checks when the loader starts the helper RADURAZ.DLL for a printer. The decision rests on the
 * KzrdbUpdateRequest value in the printer's driver data: a missing value or 1 loads the helper,
 * while 0 and 2 do not. A missing value is also created as 0. A loaded helper is initialized by
 * the constructor and killed by the destructor, and Shutdown ends it earlier.
 */
#include "settings/extensions/GMiniInstallerLoader.h"

#include <gtest/gtest.h>

#include "ExtensionTestSupport.h"
#include "platform/registry/Registry.h"
#include "platform/system/World.h"

namespace exttest {
namespace {

using fixture::MiniInstallerScript;

class GMiniInstallerLoaderTest : public ExtensionTest {
 protected:
  static std::u16string DriverData(const std::u16string& keyName) {
    return u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" + keyName + u"\\PrinterDriverData";
  }
  static std::optional<DWORD> Request(const std::u16string& keyName) {
    return plat::Current<plat::Registry>().GetDword(HKEY_LOCAL_MACHINE, DriverData(keyName), u"KzrdbUpdateRequest");
  }
  // Returns void because ASSERT_TRUE needs that. A failure leaves this helper but does not stop
  // the test that called it.
  static void SetRequest(const std::u16string& keyName, DWORD value) {
    ASSERT_TRUE(plat::Current<plat::Registry>().SetDword(HKEY_LOCAL_MACHINE, DriverData(keyName), u"KzrdbUpdateRequest", value));
  }
};

// The 0 written here would keep a later loader from starting the helper, so a printer without a
// request gets it once.
TEST_F(GMiniInstallerLoaderTest, APrinterWithoutARequestGetsOneOfZeroAndTheHelperAllTheSame) {
  MiniInstallerScript& script = ScriptOf<MiniInstallerScript>(u"RADURAZ.DLL");
  {
    // The inner block ends the loader before the log is read; otherwise the kill call would be
    // missing.
    GMiniInstallerLoader loader(OLWString(kPrinter), factory_->printer);
    EXPECT_TRUE(loader.IsLoaded());
    EXPECT_EQ(Request(kPrinter), DWORD{0});
  }
  EXPECT_STREQ(script.log.text, "initialize(handle,0,1);kill(handle,0,1);");
}

TEST_F(GMiniInstallerLoaderTest, OnlyARequestOfOneOrNoneLoadsTheHelper) {
  MiniInstallerScript& script = ScriptOf<MiniInstallerScript>(u"RADURAZ.DLL");
  for (DWORD value : {0u, 2u}) {
    SetRequest(kPrinter, value);
    GMiniInstallerLoader loader(OLWString(kPrinter), factory_->printer);
    EXPECT_FALSE(loader.IsLoaded()) << value;
  }
  EXPECT_STREQ(script.log.text, "");
  SetRequest(kPrinter, 1);
  // Without a handle the loader opens the printer itself, and the helper still receives one.
  GMiniInstallerLoader loader(OLWString(kPrinter), nullptr);
  EXPECT_TRUE(loader.IsLoaded()) << "opened by name";
  EXPECT_NE(script.lastPrinter, nullptr);
  EXPECT_EQ(loader.Shutdown(), 0);
  EXPECT_FALSE(loader.IsLoaded());
  // Nothing is loaded any more, so a second Shutdown answers -1.
  EXPECT_EQ(loader.Shutdown(), -1);
}

TEST_F(GMiniInstallerLoaderTest, AHelperThatFailsToStartIsFreedAtOnce) {
  MiniInstallerScript& script = ScriptOf<MiniInstallerScript>(u"RADURAZ.DLL");
  script.initializeResult = 2;
  GMiniInstallerLoader loader(OLWString(kPrinter), factory_->printer);
  EXPECT_FALSE(loader.IsLoaded());
  EXPECT_EQ(loader.Module(), nullptr);
  // No kill follows an initialize that answered 2.
  EXPECT_STREQ(script.log.text, "initialize(handle,0,1);");
}

TEST_F(GMiniInstallerLoaderTest, ANetworkPrinterIsFoundUnderItsCommaForm) {
  MiniInstallerScript& script = ScriptOf<MiniInstallerScript>(u"RADURAZ.DLL");
  // Each backslash of \\server\queue becomes a comma in the key name.
  SetRequest(u",,server,queue", 0);
  GMiniInstallerLoader loader(OLWString(u"\\\\server\\queue"), factory_->printer);
  EXPECT_FALSE(loader.IsLoaded()) << "the comma key's request of 0 holds";
  EXPECT_STREQ(script.log.text, "");
  // The optional is empty, so no default request was created under the backslash form.
  EXPECT_FALSE(Request(u"\\\\server\\queue"));
}

TEST_F(GMiniInstallerLoaderTest, APrinterThatCannotBeOpenedLeavesTheLoaderIdle) {
  MiniInstallerScript& script = ScriptOf<MiniInstallerScript>(u"RADURAZ.DLL");
  GMiniInstallerLoader loader(OLWString(u"No Such Printer"), nullptr);
  EXPECT_FALSE(loader.IsLoaded());
  EXPECT_STREQ(script.log.text, "");
}

}  // namespace
}  // namespace exttest
