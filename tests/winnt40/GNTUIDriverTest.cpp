/*
 * Exercises the driver object behind the printer's user interface: how it is bound to a printer,
 * which handle it works through, and what it stores or copies for that printer. Cases obtain the
 * object from the fixture, act on it, and check its answers against printer data, registry values
 * and files. Two kinds of state run through them: the printer handle with its optional
 * administrator handle, and what the object caches for its current printer, which a new binding
 * must drop. The last cases cover font files and updates through a registered device-session
 * provider.
 */
#include <gtest/gtest.h>

#include <optional>

#include "UIDriverFixture.h"
#include "driver/GApplicationFlags.h"
#include "driver/GFontSetFiles.h"
#include "driver/GPrinterKey.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/values/TextConversion.h"
#include "platform/files/Files.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "platform/registry/Registry.h"
#include "platform/spooler/Spooler.h"
#include "platform/system/World.h"
#include "winnt40/GNTOSFactory.h"
#include "settings/extensions/ExtensionStatus.h"
#include "settings/providers/GDeviceSession.h"
#include "settings/providers/GProvider.h"
#include "settings/providers/GProviderRegistry.h"

namespace winnt40test {
namespace {

constexpr const char16_t* kSwitchKey = u"SOFTWARE\\Corvanne\\KZ FA Drivers";
constexpr const char16_t* kSwitch = u"EnableDevmodeAppflag";
// Two bits, 0x40000 and 0x100, that the registry switch removes together.
constexpr uint32_t kPublicOnly = 0x40100;

using GNTUIDriverTest = UIDriverTest;

plat::Registry& MachineRegistry() { return plat::Current<plat::Registry>(); }

TEST_F(GNTUIDriverTest, TheFactoryMakesAUIDriverObjectForTheKeyAndAsksItAboutItsPrinter) {
  HANDLE printer = OpenKept(kPrinter, PRINTER_ACCESS_USE);
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(printer);
  ASSERT_NE(driver, nullptr);
  GDriver* base = driver.get();
  EXPECT_EQ(base->AsUIDriver(), base);
  EXPECT_EQ(base->AsJobDriver(), nullptr);
  EXPECT_TRUE(driver->GetPrinterName() == kPrinter);
  EXPECT_TRUE(driver->GetDriverName() == kDriver);
  EXPECT_TRUE(driver->GetPortName() == u"LPT1:");
  EXPECT_EQ(factory_->GetPrinterHandle(base), printer);
  EXPECT_TRUE(factory_->GetDriverPrinterName(base) == kPrinter);
  ASSERT_NE(driver->GetConfiguration(), nullptr);
  EXPECT_EQ(factory_->GetDriverConfiguration(base), driver->GetConfiguration());
  // The factory returns a callable, which is invoked at once here; the settings it makes belong to
  // the caller.
  std::unique_ptr<GAttributeComposite> settings = factory_->GetDocumentSettingsFactory(base)();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->Id(), attr::kDocumentSettings);

  OLWString identity;
  HANDLE handle = nullptr;
  // Starts at 7 so that the 0 below proves the call writes this output.
  int32_t reserved = 7;
  driver->GetPrinterIdentity(identity, handle, reserved);
  EXPECT_TRUE(identity == kPrinter);
  EXPECT_EQ(handle, printer);
  EXPECT_EQ(reserved, 0);
}

TEST_F(GNTUIDriverTest, TheDataFileIsFoundThroughAPrinterOpenedByNameWhenTheObjectHasNoHandle) {
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(nullptr);
  ASSERT_NE(driver, nullptr);
  OLWString path;
  factory_->GetDataFileName(path, driver.get());
  EXPECT_TRUE(path == kDataFile);
  // Looking up the data file opened the printer by name, and the object keeps that handle instead
  // of closing it after the call.
  EXPECT_NE(driver->GetPrinter(), nullptr);
}

TEST_F(GNTUIDriverTest, TheFactoryAsksNothingOfADriverThatIsNotAUIDriverObject) {
  OLWString path(u"kept");
  factory_->GetDataFileName(path, nullptr);
  EXPECT_TRUE(path.IsEmpty());
  EXPECT_EQ(factory_->GetPrinterHandle(nullptr), nullptr);
  EXPECT_TRUE(factory_->GetDriverPrinterName(nullptr).IsEmpty());
  EXPECT_EQ(factory_->GetDriverConfiguration(nullptr), nullptr);
  // The returned callable is empty, which reads as false, so callers have to test it before they
  // invoke it.
  EXPECT_FALSE(factory_->GetDocumentSettingsFactory(nullptr));
}

// The public-only bits 0x40100 of the process's flags, as the registry switch leaves them:
// the user's hive decides before the machine's, a value of another type is skipped.
TEST_F(GNTUIDriverTest, TheRegistrySwitchDecidesWhetherThePublicOnlyFlagsStay) {
  // An empty optional means that no value is written in that hive. userIsText writes the string 0
  // instead of a DWORD, which must not count as a decision.
  struct Case {
    std::optional<DWORD> user;
    bool userIsText;
    std::optional<DWORD> machine;
    uint32_t expected;
  };
  // In the first case the user's 0 outranks the machine's 1 and strips 0x40100 from 0x40101,
  // leaving 0x1. In the third the user's text is passed over, so the machine's 0 decides. With no
  // value anywhere the bits stay.
  const Case cases[] = {
      {0, false, 1, 0x1},
      {1, false, 0, 0x40101},
      {std::nullopt, true, 0, 0x1},
      {std::nullopt, true, 1, 0x40101},
      {std::nullopt, false, std::nullopt, 0x40101},
      {std::nullopt, false, 0, 0x1},
  };
  // Set once, before the loop: the second case expects 0x40101 after the first ended with 0x1, so
  // what one object strips must not carry over to the next. The extra bit 0x1 shows that other
  // flags are left alone.
  GApplicationFlags::Set(kPublicOnly | 0x1);
  for (const Case& c : cases) {
    (void)MachineRegistry().DeleteKey(HKEY_CURRENT_USER, kSwitchKey);
    (void)MachineRegistry().DeleteKey(HKEY_LOCAL_MACHINE, kSwitchKey);
    // Gathers the results of the writes, so a case whose setup failed stops before its flags are
    // judged.
    bool written = true;
    if (c.user) written = MachineRegistry().SetDword(HKEY_CURRENT_USER, kSwitchKey, kSwitch, *c.user) && written;
    if (c.userIsText) written = MachineRegistry().SetString(HKEY_CURRENT_USER, kSwitchKey, kSwitch, u"0") && written;
    if (c.machine) written = MachineRegistry().SetDword(HKEY_LOCAL_MACHINE, kSwitchKey, kSwitch, *c.machine) && written;
    ASSERT_TRUE(written);
    std::unique_ptr<GNTUIDriver> driver = MakeDriver(nullptr);
    EXPECT_EQ(driver->GetApplicationFlags(), c.expected) << &c - cases;
  }
}

TEST_F(GNTUIDriverTest, RebindingInTheSameProcessDoesNotReadTheSwitchAgain) {
  GApplicationFlags::Set(kPublicOnly);
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(nullptr);
  ASSERT_EQ(driver->GetApplicationFlags(), kPublicOnly);
  // This 0 would strip the bits if it were read. The switch is looked up when an object is made,
  // as the case above relies on, and binding the same object again keeps that result.
  ASSERT_TRUE(MachineRegistry().SetDword(HKEY_CURRENT_USER, kSwitchKey, kSwitch, 0));
  AddPrinter(u"Z410 Hall");
  const GPrinterKey other(nullptr, OLWString(u"Z410 Hall"), 0);
  driver->BindToPrinter(&other);
  EXPECT_EQ(driver->GetApplicationFlags(), kPublicOnly);
}

TEST_F(GNTUIDriverTest, AdministratorModeNeedsAnOpenAdministratorHandle) {
  HANDLE printer = OpenKept(kPrinter, PRINTER_ACCESS_USE);
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(printer);
  // Without an administrator handle the request is ignored, and the object goes on using its own
  // handle.
  driver->SetAdminMode(1);
  EXPECT_EQ(driver->IsAdminMode(), 0);
  EXPECT_EQ(driver->GetPrinterHandle(), printer);

  // Opening the administrator handle and switching to it are separate steps: GetPrinterHandle
  // changes only once the mode is on.
  ASSERT_EQ(driver->OpenPrinterForAdmin(), 1);
  HANDLE admin = driver->GetAdminHandle();
  ASSERT_NE(admin, nullptr);
  EXPECT_EQ(driver->GetPrinterHandle(), printer);  // not before the mode is on
  driver->SetAdminMode(1);
  EXPECT_EQ(driver->GetPrinterHandle(), admin);
  // Just 1 turns the mode on; a value such as 2 turns it off even though the handle is still open.
  driver->SetAdminMode(2);
  EXPECT_EQ(driver->IsAdminMode(), 0);
  driver->SetAdminMode(1);
  // Closing also ends the mode. Otherwise GetPrinterHandle would go on choosing a handle that is
  // gone.
  EXPECT_EQ(driver->ClosePrinterForAdmin(), 1);
  EXPECT_EQ(driver->GetAdminHandle(), nullptr);
  EXPECT_EQ(driver->IsAdminMode(), 0);
  driver->SetAdminMode(1);
  EXPECT_EQ(driver->IsAdminMode(), 0);
  EXPECT_EQ(driver->GetPrinterHandle(), printer);
}

TEST_F(GNTUIDriverTest, AUserWhoMayOnlyPrintWritesThroughAnAdministratorHandleLeftOpen) {
  HANDLE printer = OpenKept(kPrinter, PRINTER_ACCESS_USE);
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(printer);
  // The question is answered by a trial write of RegWriteTestStr. This handle may only print, so
  // the object opens an administrator handle, writes through that and leaves it open with the mode
  // on. The call thus changes which handle later writes use.
  EXPECT_EQ(driver->CanWriteRegistry(), 1);
  EXPECT_EQ(driver->IsAdminMode(), 1);
  EXPECT_NE(driver->GetAdminHandle(), nullptr);
  EXPECT_EQ(driver->GetPrinterHandle(), driver->GetAdminHandle());
  EXPECT_TRUE(HasPrinterData(kPrinter, u"RegWriteTestStr"));
  // The next write goes through the administrator handle too.
  EXPECT_TRUE(factory_->SetPrinterString(driver.get(), OLWString(u"Next"), OLWString(u"value")));
}

TEST_F(GNTUIDriverTest, AWritableHandleNeedsNoAdministratorHandle) {
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
  // The trial write already succeeds on the object's own handle, so nothing is opened and the mode
  // stays off.
  EXPECT_EQ(driver->CanWriteRegistry(), 1);
  EXPECT_EQ(driver->GetAdminHandle(), nullptr);
  EXPECT_EQ(driver->IsAdminMode(), 0);
}

TEST_F(GNTUIDriverTest, AUserWithoutAdministrationRightsCannotWriteAndKeepsNoHandle) {
  // Takes away the user's right to administer the printer, so that the administrator handle cannot
  // help either. The failed attempt must leave no handle, no mode and no test value.
  ASSERT_TRUE(plat::Current<plat::Spooler>().SetUserRights(kPrinter, PRINTER_ACCESS_USE));
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(OpenKept(kPrinter, PRINTER_ACCESS_USE));
  EXPECT_EQ(driver->CanWriteRegistry(), 0);
  EXPECT_EQ(driver->GetAdminHandle(), nullptr);
  EXPECT_EQ(driver->IsAdminMode(), 0);
  EXPECT_FALSE(HasPrinterData(kPrinter, u"RegWriteTestStr"));
}

TEST_F(GNTUIDriverTest, TheObjectsKeyNamesItsPrinterAndItsDriver) {
  HANDLE printer = OpenKept(kPrinter, PRINTER_ACCESS_USE);
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(printer);
  std::unique_ptr<GPrinterKey> key = driver->CreateKey();
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->IsEqual(GPrinterKey(printer, OLWString(kPrinter), OLWString(kDriver), OLWString(u"LPT1:"), 0)));
  // The same device is recognised by the printer's name, though this key has no handle, driver or
  // port.
  EXPECT_TRUE(key->IsSameDevice(GPrinterKey(nullptr, OLWString(kPrinter), 0)));
}

TEST_F(GNTUIDriverTest, TheLocationComesFromTheSpoolerAndIsEmptyWithoutOne) {
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(OpenKept(kPrinter, PRINTER_ACCESS_USE));
  EXPECT_TRUE(driver->GetLocation().IsEmpty());

  // Starts zeroed, so the fields not set here are null. Level 2 of AddPrinterW is the one that
  // takes this structure, and the handle it returns has to be closed by the caller.
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(u"Z410 Hall");
  info.pPortName = const_cast<LPWSTR>(u"LPT1:");
  info.pDriverName = const_cast<LPWSTR>(kDriver);
  info.pLocation = const_cast<LPWSTR>(u"Second floor");
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(added, nullptr);
  ClosePrinter(added);
  std::unique_ptr<GNTUIDriver> hall = MakeDriver(OpenKept(u"Z410 Hall", PRINTER_ACCESS_USE));
  EXPECT_TRUE(hall->GetLocation() == u"Second floor");
  EXPECT_EQ(hall->IsRemotePrinter(), 0);
}

TEST_F(GNTUIDriverTest, TheResourceModuleLiesInThisModulesDirectory) {
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(nullptr);
  OLWString directory;
  factory_->GetModuleDirectory(directory);
  ASSERT_FALSE(directory.IsEmpty());
  // The module directory comes without a trailing separator, so one is added before the file name.
  EXPECT_TRUE(driver->GetResourceModulePath() == directory + u"\\Z410RES.DLL");
  // The model names no help file.
  EXPECT_TRUE(driver->GetHelpFilePath().IsEmpty());
}

// The driver server hands a released object to the next printer of the same driver: what
// the object kept for the first printer must not reach the second.
TEST_F(GNTUIDriverTest, AnObjectReboundToAnotherPrinterKeepsNothingOfTheFirst) {
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(OpenKept(kPrinter, PRINTER_ACCESS_USE));
  ASSERT_EQ(driver->SetDevMode(nullptr), 1);
  std::unique_ptr<MPersistentObject> settings(driver->CreateDocumentSettings());
  // Four copies is the mark of the second printer. It goes into the settings, from there into the
  // driver's device mode, and is copied out as the default of the printer added below.
  ASSERT_TRUE(AttributeAccess::SetValue(settings->FindById(attr::kPrintingSettings), attr::kCopies, 4));
  ASSERT_EQ(driver->ApplySettings(settings.get(), 0), 1);
  // CopyOut is given no size, so the buffer must be large enough for the whole device mode,
  // private part included.
  std::vector<BYTE> hallDevMode(1172);
  ASSERT_EQ(driver->GetDevModeHandler()->CopyOut(reinterpret_cast<DEVMODEW*>(hallDevMode.data())), 1);
  AddPrinter(u"Z410 Hall", reinterpret_cast<DEVMODEW*>(hallDevMode.data()));
  {
    // A separate object writes to the second printer that it has no duplex unit. The block ends
    // that object before the first one is bound to the same printer.
    std::unique_ptr<GNTUIDriver> hall = MakeDriver(OpenKept(u"Z410 Hall", PRINTER_ALL_ACCESS));
    auto physical = std::make_unique<GAttributeComposite>(attr::kPhysicalSettings);
    physical->Add(new GValueAttribute(0, attr::kDuplexUnit));
    ASSERT_TRUE(hall->SaveSettingsObject(*physical));
  }
  // Returns the object from the four copies applied above to its printer's own default of one.
  ASSERT_EQ(driver->SetDevMode(nullptr), 1);
  ASSERT_EQ(driver->CanWriteRegistry(), 1);  // leaves an administrator handle open
  // Fixes the starting point: duplex unit 1 and one copy here, against 0 and 4 on the second
  // printer. If the printers agreed, the checks after the new binding would prove nothing.
  ASSERT_EQ(AttributeAccess::Value(driver->GetConfiguration(), attr::kDuplexUnitInstalled), 1);
  ASSERT_EQ(AttributeAccess::Value(driver->GetDefaultSettings()->FindById(attr::kPrintingSettings), attr::kCopies), 1);

  HANDLE hallHandle = OpenKept(u"Z410 Hall", PRINTER_ACCESS_USE);
  const GPrinterKey hall(hallHandle, OLWString(u"Z410 Hall"), 0);
  driver->BindToPrinter(&hall);
  EXPECT_EQ(driver->GetAdminHandle(), nullptr);
  EXPECT_EQ(driver->GetPrinterHandle(), hallHandle);
  // Binding drops the device mode handler as well, so SetDevMode must be called again before the
  // settings are read.
  EXPECT_EQ(driver->GetDevModeHandler(), nullptr);
  ASSERT_EQ(driver->SetDevMode(nullptr), 1);
  EXPECT_EQ(AttributeAccess::Value(driver->GetDevModeSettings()->FindById(attr::kPrintingSettings), attr::kCopies), 4);
  EXPECT_EQ(AttributeAccess::Value(driver->GetConfiguration(), attr::kDuplexUnitInstalled), 0);

  // Going back shows the same in the other direction: neither the four copies nor the missing
  // duplex unit of the second printer may remain.
  const GPrinterKey office(nullptr, OLWString(kPrinter), 0);
  driver->BindToPrinter(&office);
  ASSERT_EQ(driver->SetDevMode(nullptr), 1);
  EXPECT_EQ(AttributeAccess::Value(driver->GetDevModeSettings()->FindById(attr::kPrintingSettings), attr::kCopies), 1);
  EXPECT_EQ(AttributeAccess::Value(driver->GetConfiguration(), attr::kDuplexUnitInstalled), 1);
}

TEST_F(GNTUIDriverTest, RegisteringAnExtensionStoresThePrintersSettingsAndClosesTheAdministratorHandle) {
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(OpenKept(kPrinter, PRINTER_ACCESS_USE));
  // The query is not free of effects: it makes the trial write and stores the printer's settings.
  // The administrator handle needed for this is closed again, unlike after CanWriteRegistry alone.
  EXPECT_EQ(driver->RegisterExtension(OLCString(""), 0), 1);  // the query: extensions are allowed
  EXPECT_EQ(driver->GetAdminHandle(), nullptr);
  EXPECT_EQ(driver->IsAdminMode(), 0);
  EXPECT_TRUE(HasPrinterData(kPrinter, u"RegWriteTestStr"));
  EXPECT_TRUE(HasPrinterData(kPrinter, u"365"));
  // The object's extension manager finds no such module beside this one.
  EXPECT_EQ(driver->RegisterExtension(OLCString("KZEXT.DLL"), 0), kExtensionNoValue);
  EXPECT_EQ(driver->GetAdminHandle(), nullptr);
}

// Directories of a path, made one by one.
void MakeDirectories(std::initializer_list<const char16_t*> directories) {
  // CreateDirectoryW makes one level at a time, so a list must name a parent before its children.
  // Results are ignored because a directory may already exist.
  for (const char16_t* directory : directories) (void)CreateDirectoryW(directory, nullptr);
}

TEST_F(GNTUIDriverTest, TheAddedFontsFileBecomesTheFirstDimmSetsFile) {
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));
  driver->InstallFontFiles();  // the model names no added fonts
  EXPECT_FALSE(HasPrinterData(kPrinter, u"DIMMFonts1"));

  OLWString directory;
  factory_->GetModuleDirectory(directory);
  OLCString narrowDirectory;
  // The attribute holds narrow text, so the wide module directory is converted before the path is
  // put together.
  ASSERT_NE(WideToNarrow(directory, narrowDirectory), 0);
  const std::string file = std::string(narrowDirectory.Data()) + "\\ADDED.KZD";
  driver->GetConfiguration()->Add(new GStringAttribute(file.c_str(), attr::kAddedFontsText));
  driver->InstallFontFiles();
  // The file name alone does not mark the fonts as present; this value appears only after the font
  // DIMM is set as installed further down.
  EXPECT_FALSE(HasPrinterData(kPrinter, u"MassStorageFonts"));
  const auto stored =
      MachineRegistry().GetValue(HKEY_LOCAL_MACHINE, plat::Spooler::PrinterDataPath(kPrinter), u"DIMMFonts1");
  ASSERT_TRUE(stored);
  // Just the file name is stored, without directory or terminator: nine characters in 18 bytes.
  // Reading set 6 puts the module directory in front again.
  EXPECT_EQ(stored->data, (std::vector<BYTE>{'A', 0, 'D', 0, 'D', 0, 'E', 0, 'D', 0, '.', 0, 'K', 0, 'Z', 0, 'D', 0}));
  EXPECT_TRUE(GFontSetFiles::GetFontSetFile(*driver, 6) == directory + u"\\ADDED.KZD");

  ASSERT_TRUE(AttributeAccess::SetValue(driver->GetConfiguration(), attr::kFontDIMMInstalled, 1));
  driver->InstallFontFiles();
  EXPECT_EQ(MachineRegistry().GetValue(HKEY_LOCAL_MACHINE, plat::Spooler::PrinterDataPath(kPrinter), u"MassStorageFonts")->data,
            (std::vector<BYTE>{1, 0, 0, 0}));
}

// A client of a shared printer takes each font set's file from the print server: from its
// version-3 driver directory, else from its version-2 one. Only files of the driver's own
// directory are copied over and deleted: the names come from printer data.
TEST_F(GNTUIDriverTest, AConnectionCopiesTheFontSetFilesFromTheServerAndDeletesThemAgain) {
  HANDLE printer = OpenKept(kPrinter, PRINTER_ALL_ACCESS);
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(printer);
  OLWString moduleDirectory;
  factory_->GetModuleDirectory(moduleDirectory);
  const std::u16string local = std::u16string(moduleDirectory.Data(), moduleDirectory.Length()) + u"\\";
  MakeDirectories({u"\\\\SERVER\\print$\\w32x86", u"\\\\SERVER\\print$\\w32x86\\3",
                   u"\\\\SERVER\\print$\\w32x86\\2", u"C:\\Local"});
  // ROM.KZD lies in both server directories with different text, so the copy shows which one wins.
  // DIMM.KZD exists only in the version-2 directory and needs the fallback.
  WriteFile(u"\\\\SERVER\\print$\\w32x86\\3\\ROM.KZD", "rom fonts");
  WriteFile(u"\\\\SERVER\\print$\\w32x86\\2\\ROM.KZD", "older rom fonts");
  WriteFile(u"\\\\SERVER\\print$\\w32x86\\2\\DIMM.KZD", "dimm fonts");
  // The server does have a file of this name, so a copy to one of the two outside paths below
  // would be visible.
  WriteFile(u"\\\\SERVER\\print$\\w32x86\\3\\OUTSIDE.KZD", "server file");
  WriteFile(u"C:\\Local\\OUTSIDE.KZD", "a file of someone else");
  ASSERT_TRUE(GFontSetFiles::SetFontSetFile(*driver, 0, OLWString(u"ROM.KZD")));
  ASSERT_TRUE(GFontSetFiles::SetFontSetFile(*driver, 7, OLWString(u"DIMM.KZD")));
  // No directory has this file. It is passed over, and the copy as a whole still answers 1.
  ASSERT_TRUE(GFontSetFiles::SetFontSetFile(*driver, 8, OLWString(u"GONE.KZD")));
  // An absolute path elsewhere, and on the next line one that starts in the driver's directory but
  // climbs out by way of two dots. Both must be left out when copying and when deleting.
  ASSERT_TRUE(GFontSetFiles::SetFontSetFile(*driver, 9, OLWString(u"C:\\Local\\OUTSIDE.KZD")));
  ASSERT_TRUE(GFontSetFiles::SetFontSetFile(*driver, 5, moduleDirectory + u"\\..\\OUTSIDE.KZD"));

  // Neither name has a server part, so there is nowhere to copy from; the answer is 1 all the same
  // and no file appears.
  EXPECT_EQ(driver->CopyServerFiles(OLWString(u"NoSeparator")), 1);
  EXPECT_EQ(driver->CopyServerFiles(OLWString(u"\\Z410")), 1);
  EXPECT_EQ(ReadFile(local + u"ROM.KZD"), "<missing>");

  EXPECT_EQ(driver->CopyServerFiles(OLWString(u"\\\\SERVER\\Z410 Office")), 1);
  EXPECT_EQ(ReadFile(local + u"ROM.KZD"), "rom fonts");
  EXPECT_EQ(ReadFile(local + u"DIMM.KZD"), "dimm fonts");
  EXPECT_EQ(ReadFile(local + u"GONE.KZD"), "<missing>");
  EXPECT_EQ(ReadFile(u"C:\\Local\\OUTSIDE.KZD"), "a file of someone else");
  EXPECT_EQ(ReadFile(local + u"..\\OUTSIDE.KZD"), "<missing>");
  // The handle opened for the copy is closed; the object works with its own again.
  EXPECT_EQ(driver->GetPrinterHandle(), printer);

  // Now something exists at the climbing path, so a deletion that followed the stored name would
  // be noticed.
  WriteFile(local + u"..\\OUTSIDE.KZD", "a file above the driver's directory");
  driver->DeleteLocalFiles();
  EXPECT_EQ(ReadFile(local + u"ROM.KZD"), "<missing>");
  EXPECT_EQ(ReadFile(local + u"DIMM.KZD"), "<missing>");
  // Only the local copies go; the server's files stay for the other clients.
  EXPECT_EQ(ReadFile(u"\\\\SERVER\\print$\\w32x86\\2\\DIMM.KZD"), "dimm fonts");
  EXPECT_EQ(ReadFile(u"C:\\Local\\OUTSIDE.KZD"), "a file of someone else");
  EXPECT_EQ(ReadFile(local + u"..\\OUTSIDE.KZD"), "a file above the driver's directory");
  EXPECT_EQ(driver->GetPrinterHandle(), printer);
}

// A device-session provider whose session answers a code of its own and records what the
// driver gave it.
class RecordingSession : public GDeviceSession {
 public:
  // The two references lead to fields of the provider, so the recorded values can still be read
  // after the session is gone. The provider must therefore outlive the session.
  RecordingSession(GProvider* provider, GDriver* driver, const OLWString& port, MPersistentObject*& updated,
                   int32_t& checkModel)
      : GDeviceSession(provider, driver, port), updated_(updated), checkModel_(checkModel) {}
  // Update below is expected to receive 1 for checkModel from a session that answers false here,
  // although the driver is called with 0.
  bool HasModelName() const override { return false; }
  uint16_t Update(MPersistentObject* configuration, int32_t checkModel) override {
    updated_ = configuration;
    checkModel_ = checkModel;
    return kAnswer;
  }
  static constexpr uint16_t kAnswer = 42;

 private:
  MPersistentObject*& updated_;
  int32_t& checkModel_;
};

class RecordingProvider : public GProvider {
 public:
  uint32_t Capability() const override { return GProvider::kDeviceSession; }
  std::unique_ptr<GDeviceSession> OpenSession(GDriver* driver, const OLCString&, uint32_t,
                                              const OLWString& port) override {
    // Keeps its own copy of the port, so the text can be compared after the call has returned.
    port_ = port;
    return std::make_unique<RecordingSession>(this, driver, port, updated, checkModel);
  }
  OLWString port_;
  MPersistentObject* updated = nullptr;
  // Neither 0 nor 1, so an Update that was never called cannot pass for one that was.
  int32_t checkModel = -1;
};

TEST_F(GNTUIDriverTest, UpdatingFromTheDeviceAsksTheProviderRegisteredForSessions) {
  HANDLE printer = OpenKept(kPrinter, PRINTER_ACCESS_USE);
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(printer);
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(driver->UpdateFromDevice(0), GDriver::kNoDeviceSession) << "no provider registered";

  RecordingProvider provider;
  ASSERT_EQ(GProviderRegistry::Instance().Register(&provider, "TEST SESSIONS"), 0);
  const uint16_t status = driver->UpdateFromDevice(0);
  // The registry is shared by the whole process and was given a pointer to a local object. The
  // entry is removed right after the call and before any check, so it cannot outlast the provider
  // and reach later cases.
  static_cast<void>(GProviderRegistry::Instance().Unregister("TEST SESSIONS"));
  // The session's code comes back through the driver unchanged.
  EXPECT_EQ(status, RecordingSession::kAnswer);
  EXPECT_TRUE(provider.port_ == u"LPT1:");
  EXPECT_EQ(provider.updated, driver->GetConfiguration());
  EXPECT_EQ(provider.checkModel, 1);
}

}  // namespace
}  // namespace winnt40test
