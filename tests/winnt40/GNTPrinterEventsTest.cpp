// Printer life-cycle events on the UI driver object of a Z410 printer. Each initialisation
// waits between its two opens of the printer, so these tests take some seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "model/attributes/AttributeAccess.h"
#include "support/BuildPaths.h"
#include "UIDriverFixture.h"
#include "fixtures/ExtensionFixtures.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/Modules.h"
#include "platform/registry/Registry.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/spooler/Spooler.h"
#include "platform/system/Clock.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"
#include "ui/controls/quicksets/QuicksetPoolStorage.h"
#include "winnt40/GNTOSFactory.h"

namespace winnt40test {
namespace {

using namespace std::chrono;


// Loads the mini-installer module itself and keeps a pointer to its script, through which a case
// sets what the start answers and reads the log of calls the driver made. The clock is held at a
// fixed day, so the date stamps can be compared as exact text.
class GNTPrinterEventsTest : public UIDriverTest {
 protected:
  void SetUp() override {
    UIDriverTest::SetUp();
    // A skip inside the base SetUp returns only from that function, so it has to be asked for here
    // before the modules are touched.
    if (IsSkipped()) return;
    // The build's modules, RADURAZ.DLL among them, as the directory of this module.
    ASSERT_NO_FATAL_FAILURE(UseBuildModulesBesideTheDriver());
    miniInstaller_ = LoadLibraryW(u"C:\\MODULES\\RADURAZ.DLL");
    ASSERT_NE(miniInstaller_, nullptr);
    using ScriptFn = fixture::MiniInstallerScript* (*)();
    script_ = reinterpret_cast<ScriptFn>(GetProcAddress(miniInstaller_, "KzFixtureScript"))();
    *script_ = {};
    script_->log.Clear();
    plat::Current<plat::Clock>().SetManual(sys_days{year{2026} / 3 / 7} + hours{9});
  }
  void TearDown() override {
    // SetUp may have stopped before the load, hence the check. The script pointer came from this
    // module and must not be used once it is freed.
    if (miniInstaller_ != nullptr) FreeLibrary(miniInstaller_);
    UIDriverTest::TearDown();
  }

  static std::u16string PrinterText(const char16_t* name, const char16_t* printer = kPrinter) {
    const auto value =
        plat::Current<plat::Registry>().GetValue(HKEY_LOCAL_MACHINE, plat::Spooler::PrinterDataPath(printer), name);
    if (!value) return u"<none>";
    return std::u16string(reinterpret_cast<const char16_t*>(value->data.data()), value->data.size() / 2);
  }

  // The settings every new printer gets ask for the automatic and the administrator
  // configuration; the device configuration says how far the automatic one came.
  static void AskForConfigurations(GNTUIDriver& driver, int16_t autoConfigState) {
    MPersistentObject* configuration = driver.GetConfiguration();
    MPersistentObject* defaults = configuration->FindById(attr::kDefaultSettings);
    MPersistentObject* options = defaults->FindById(attr::kDocumentOptions);
    // The defaults may come without document options. A new composite is then hung into the tree
    // before the two switches are added to it.
    if (options == nullptr) {
      options = new GAttributeComposite(attr::kDocumentOptions);
      defaults->Add(options);
    }
    options->Add(new GValueAttribute(1, attr::kAutoConfigEnabled));
    options->Add(new GValueAttribute(0, attr::kAutoConfigOnUpdate));
    defaults->Add(new GValueAttribute(1, attr::kAdminConfigEnabled));
    configuration->FindById(attr::kDeviceConfiguration)->Add(new GValueAttribute(autoConfigState, attr::kAutoConfigState));
  }

  HMODULE miniInstaller_ = nullptr;
  fixture::MiniInstallerScript* script_ = nullptr;
};

// Each case on a printer of its own: the mini-installer's loader records on the printer
// whether it may load again.
TEST_F(GNTPrinterEventsTest, InitialiseStartsTheMiniInstallerAndStampsHowTheConfigurationCame) {
  struct Case {
    const char16_t* printer;
    int32_t started;  // what the mini-installer's start answers
    int16_t autoConfigState;
    const char* log;
    const char16_t* updateType;
    const char16_t* deviceUpdate;
  };
  // The start's answer and the state change together. In the first case 1 and 2 lead to a kill
  // call, the type Auto and a device date; in the second 7 and 0 lead to no kill call, Default and
  // ERROR.
  const Case cases[] = {
      {kPrinter, 1, 2, "initialize(handle,0,1);kill(handle,0,1);", u"Auto", u"03/ 07/ 2026"},
      {u"Z410 Studio", 7, 0, "initialize(handle,0,1);", u"Default", u"ERROR"},
  };
  AddPrinter(u"Z410 Studio");
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.printer));
    script_->initializeResult = c.started;
    // The log grows with each call, so the calls of the case before must be cleared away.
    script_->log.Clear();
    // Made without a handle, so the event has to open the printer by name. The configuration
    // requests must be in the tree before the event runs, because it acts on them.
    std::unique_ptr<GNTUIDriver> driver = MakeDriver(nullptr, c.printer);
    AskForConfigurations(*driver, c.autoConfigState);

    EXPECT_EQ(driver->PrinterEvent(const_cast<LPWSTR>(c.printer), PRINTER_EVENT_INITIALIZE, 0, 0), TRUE);

    EXPECT_EQ(std::string(script_->log.text), c.log);
    EXPECT_EQ(PrinterText(u"LastUpdated", c.printer), u"03/ 07/ 2026");
    EXPECT_EQ(PrinterText(u"LastUpdateType", c.printer), c.updateType);
    EXPECT_EQ(PrinterText(u"DIZLastUpdate", c.printer), c.deviceUpdate);
    EXPECT_EQ(PrinterText(u"Stale", c.printer), u"FALSE") << "the administrator configuration ran";
    // 36 characters is the usual text length of a UUID: 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(PrinterText(u"PrinterUUID", c.printer).size(), 36u);
    EXPECT_TRUE(HasPrinterData(c.printer, u"365")) << "the first settings are stored";
    const MPersistentObject* watermarks = driver->CachedWatermarkPool();
    ASSERT_NE(watermarks, nullptr);
    EXPECT_EQ(watermarks->Count(), 4) << "the printer's default watermarks";
    EXPECT_EQ(driver->GetPrinterHandle(), nullptr) << "the printers opened for the event are closed";
  }
}

// The names of the records of a pool, in order.
std::vector<std::string> NamesIn(MPersistentObject& pool, int32_t nameId) {
  std::vector<std::string> names;
  std::unique_ptr<MCountedPtrIterator> children(pool.NewIterator());
  // The iterator stands before the first record, so it must advance before Current is read. A
  // record without a name yields ? and still keeps its place in the list.
  while (children->Advance()) {
    const OLCString* name = AttributeAccess::String(children->Current(), nameId);
    names.push_back(name != nullptr ? name->Data() : "?");
  }
  return names;
}

// A user's own watermarks and quick sets are kept under the printer's id: initialising the
// printer again keeps the id, so they stay the user's.
TEST_F(GNTPrinterEventsTest, InitialisingAgainKeepsThePrinterIdAndWithItEachUsersOwnData) {
  ASSERT_EQ(MakeDriver(nullptr)->PrinterEvent(const_cast<LPWSTR>(kPrinter), PRINTER_EVENT_INITIALIZE, 0, 0), TRUE);
  const std::u16string id = PrinterText(u"PrinterUUID");
  ASSERT_EQ(id.size(), 36u);

  // A user stores a watermark and a quick set of his own.
  std::unique_ptr<GNTUIDriver> user = MakeDriver(OpenKept(kPrinter, PRINTER_ACCESS_USE));

  GAttributeComposite watermarks(attr::kWatermarkPool);
  auto* watermark = new GAttributeComposite(attr::kWatermarkRecord);
  watermark->Add(new GStringAttribute("Mine", attr::kWatermarkName));
  watermarks.Add(watermark);
  ASSERT_TRUE(user->StoreLocalWatermarkPool(watermarks));
  GAttributeComposite quicksets(quickset_storage::kPoolId);
  auto* quickset = new GAttributeComposite(0);
  quickset->Add(new GStringAttribute("My set", attr::kQuicksetName));
  quickset->Add(new GValueAttribute(1, attr::kQuicksetKind));
  quicksets.Add(quickset);
  ASSERT_EQ(SaveQuicksetPool(quicksets, 1, user.get()), 1);

  ASSERT_EQ(MakeDriver(nullptr)->PrinterEvent(const_cast<LPWSTR>(kPrinter), PRINTER_EVENT_INITIALIZE, 0, 0), TRUE);

  EXPECT_EQ(PrinterText(u"PrinterUUID"), id);
  // A new object, so the user's data has to come from storage and not from what the earlier object
  // still holds in memory.
  std::unique_ptr<GNTUIDriver> later = MakeDriver(OpenKept(kPrinter, PRINTER_ACCESS_USE));
  // Starts empty, so the single name found after the merge can only be the stored one.
  GAttributeComposite merged(attr::kWatermarkPool);
  later->MergeLocalWatermarks(&merged);
  EXPECT_EQ(NamesIn(merged, attr::kWatermarkName), std::vector<std::string>{"Mine"});
  int fresh = -1;
  std::unique_ptr<MPersistentObject> userSets = LoadQuicksetPool(later.get(), 1, &fresh);
  ASSERT_NE(userSets, nullptr);
  EXPECT_EQ(NamesIn(*userSets, attr::kQuicksetName), std::vector<std::string>{"My set"});
}

TEST_F(GNTPrinterEventsTest, InitialiseOfAPrinterThatCannotBeOpenedAnswers0AndWritesNothing) {
  // The object belongs to the existing printer while the event names another, so the checks below
  // also show that nothing is written to the object's own printer by mistake.
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(nullptr);
  EXPECT_EQ(driver->PrinterEvent(const_cast<LPWSTR>(u"No Such Printer"), PRINTER_EVENT_INITIALIZE, 0, 0), FALSE);
  EXPECT_FALSE(HasPrinterData(kPrinter, u"PrinterUUID"));
  EXPECT_FALSE(HasPrinterData(kPrinter, u"LastUpdated"));
  EXPECT_EQ(std::string(script_->log.text), "");
}

}  // namespace
}  // namespace winnt40test
