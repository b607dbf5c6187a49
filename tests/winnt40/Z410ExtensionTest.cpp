// An add-on extension registered on a printer of the Z410 model as modelgen builds it,
// through the UI driver object's own extension manager.
#include <gtest/gtest.h>

#include <cstring>

#include "support/BuildPaths.h"
#include "support/PrivateModules.h"
#include "UIDriverFixture.h"
#include "fixtures/ExtensionFixtures.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/values/GSelectionString.h"
#include "pipeline/GPeripheral.h"
#include "platform/files/FileSystem.h"
#include "platform/modules/Modules.h"
#include "platform/system/World.h"
#include "settings/extensions/ExtensionStatus.h"
#include "winnt40/GNTOSFactory.h"

namespace winnt40test {
namespace {

// Loads the extension module beside the driver and fills in the script it answers from, so the
// test decides which trays and bins it offers.
class Z410ExtensionTest : public UIDriverTest {
 protected:
  void SetUp() override {
    UIDriverTest::SetUp();
    // A skip in the base SetUp returns from that method alone, so this one has to stop by itself
    // before it uses what was not set up.
    if (IsSkipped()) return;
    auto& files = plat::Current<plat::FileSystem>();
    ASSERT_TRUE(files.Mount(u"C:\\MODULES", ::test::PrivateModules(::test::ModuleDir())));
    self_ = LoadLibraryW(u"C:\\MODULES\\KZFAKE.DLL");
    ASSERT_NE(self_, nullptr);
    factory_->SetModuleHandle(self_);
    extension_ = LoadLibraryW(u"C:\\MODULES\\KZEXTEND.DLL");
    ASSERT_NE(extension_, nullptr);
    using ScriptFn = fixture::ExtensionScript* (*)();
    // The script lives in the module's own memory, so the pointer is good only while extension_
    // stays loaded.
    script_ = reinterpret_cast<ScriptFn>(GetProcAddress(extension_, "KzFixtureScript"))();
    *script_ = {};
    const char* texts[7] = {"Kanaro", "ext-one", "1.0", "KZEXTEND.DLL", "KZEXTEND.DLL", "Finisher", "A finisher"};
    // Copying one byte less than the room keeps the closing null, since the script was cleared
    // just above.
    for (int i = 0; i < 7; ++i) std::strncpy(script_->texts[i], texts[i], sizeof script_->texts[i] - 1);
    // One group of trays (tray 0 on source 7) and one of bins (bin 70, PJL key 59).
    script_->flags = kKZExtHasTrays | kKZExtHasBins;
    script_->trayGroupCount = 1;
    script_->trays[0] = {"Big feeder", 1, 0};
    script_->trays[1] = {"Feeder A", -28, 7};
    script_->binGroupCount = 1;
    script_->bins[0] = {"Mailbox", 1, 0, nullptr};
    script_->bins[1] = {"Mailbox 1", 29, 0, "MBX1"};
  }
  void TearDown() override {
    // TearDown also runs after a SetUp that stopped early, when either handle may still be null.
    if (extension_ != nullptr) FreeLibrary(extension_);
    if (self_ != nullptr) FreeLibrary(self_);
    UIDriverTest::TearDown();
  }

  // The value the working model's map of that device holds for the key, or null.
  static MPersistentObject* MappedIn(GNTUIDriver& driver, int32_t deviceId, int32_t mapId, int16_t key) {
    // A cast of null yields null, so an unknown id and an object of another type end the same way.
    // The caller cannot tell a missing device or map from a missing key.
    auto* device = dynamic_cast<GPeripheral*>(driver.GetPrinter()->FindById(deviceId));
    if (device == nullptr || device->GetAttributes() == nullptr) return nullptr;
    auto* map = dynamic_cast<MAssociationList*>(device->GetAttributes()->FindById(mapId));
    // The map is keyed by attribute objects, so the plain number is wrapped in one for the lookup.
    const GValueAttribute lookup(key, 0);
    return map == nullptr ? nullptr : map->ValueOf(&lookup);
  }

  HMODULE self_ = nullptr;
  HMODULE extension_ = nullptr;
  fixture::ExtensionScript* script_ = nullptr;
};

TEST_F(Z410ExtensionTest, AnExtensionsTraysAndBinsJoinTheModelsMapsAndLeaveWithIt) {
  std::unique_ptr<GNTUIDriver> driver = MakeDriver(OpenKept(kPrinter, PRINTER_ALL_ACCESS));

  // The second argument chooses the action: 0 registers the extension and 1, further down, removes
  // it.
  ASSERT_EQ(driver->RegisterExtension(OLCString("KZEXTEND.DLL"), 0), kExtensionOk);
  auto* source = dynamic_cast<GValueAttribute*>(MappedIn(*driver, attr::kPDLDevice, attr::kPDLTrayMap, 0));
  ASSERT_NE(source, nullptr) << "the stored tray map is laid over the model";
  EXPECT_EQ(source->Value(), 7);
  auto* bin = dynamic_cast<GSelectionString*>(MappedIn(*driver, attr::kPJLDevice, attr::kPJLBinMap, 59));
  ASSERT_NE(bin, nullptr);
  EXPECT_EQ(bin->Text(), "MBX1");
  // Keys 3 and 1 come from the model itself, which shows that the extension's entries are added to
  // the maps and do not replace them.
  EXPECT_NE(MappedIn(*driver, attr::kPDLDevice, attr::kPDLTrayMap, 3), nullptr) << "the model's own trays stay";
  EXPECT_NE(MappedIn(*driver, attr::kPJLDevice, attr::kPJLBinMap, 1), nullptr) << "the model's own bins stay";

  ASSERT_EQ(driver->RegisterExtension(OLCString("KZEXTEND.DLL"), 1), kExtensionOk);
  // The values are looked up afresh, because the pointers found earlier belong to entries that are
  // now gone from the maps.
  EXPECT_EQ(MappedIn(*driver, attr::kPDLDevice, attr::kPDLTrayMap, 0), nullptr);
  EXPECT_EQ(MappedIn(*driver, attr::kPJLDevice, attr::kPJLBinMap, 59), nullptr);
}

}  // namespace
}  // namespace winnt40test
