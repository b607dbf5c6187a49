/*
 * Checks how a bare driver base gets printer data and the user's locale from the operating-system
 * services factory installed at the time. The fixture installs a factory for its test printer; the
 * tests store values through it or in the registry and compare the driver's answers. The last test
 * removes the factory and checks the fallbacks. Because the installed factory is global, the
 * fixture uninstalls it again in TearDown.
 */
#include "driver/FactoryServices.h"

#include <gtest/gtest.h>

#include <memory>

#include "NTFactoryFixture.h"
#include "driver/GDriver.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GValueAttribute.h"
#include "platform/registry/Registry.h"
#include "platform/system/World.h"

namespace winnt40test {
namespace {

// A driver base with nothing of the derived layers, given no services of its own.
class BareDriver : public GDriver {
 public:
  BareDriver() : GDriver(nullptr, nullptr) {}
  void UpdateApplicationFlags() override {}
  GDriver* AsJobDriver() override { return nullptr; }
  GDriver* AsUIDriver() override { return this; }
  MPersistentObject* CreateDocumentSettings() override { return nullptr; }
  MPersistentObject* GetDefaultSettings() override { return nullptr; }
  void PrepareForReuse() override {}
};

// The caller owns the returned tree; the tests put it in a unique_ptr.
GAttributeComposite* DuplexSettings(int16_t duplex) {
  auto* physical = new GAttributeComposite(attr::kPhysicalSettings);
  physical->Add(new GValueAttribute(duplex, attr::kDuplexUnit));
  return physical;
}

// The driver base reads the printer's data and the user's locale through the installed
// operating-system services factory.
class FactoryServicesTest : public NTFactoryTest {
 protected:
  void SetUp() override {
    NTFactoryTest::SetUp();
    auto installed = std::make_unique<TestModuleFactory>();
    installed->printer = factory.printer;
    installed->printerName = factory.printerName;
    GOSFactory::Install(std::move(installed));
  }
  void TearDown() override {
    GOSFactory::Install(nullptr);
    NTFactoryTest::TearDown();
  }
  // Built with the fixture object, before SetUp installs the factory. The tests therefore hold
  // only if the factory is looked up when needed rather than kept from construction.
  BareDriver driver;
};

TEST_F(FactoryServicesTest, TheSnapshotAndTheUpdateTypeComeFromThePrintersData) {
  // The answer is 1 while nothing is stored and becomes 0 once the stored duplex is 1 and the
  // current one 0.
  std::unique_ptr<GAttributeComposite> current(DuplexSettings(0));
  EXPECT_EQ(driver.IsPhysicalSettingUnchanged(current.get()), 1) << "no snapshot stored";
  std::unique_ptr<GAttributeComposite> snapshot(DuplexSettings(1));
  ASSERT_TRUE(GOSFactory::Instance()->SaveNamedObject(&driver, OLWString(u"PhySetting"), *snapshot));
  EXPECT_EQ(driver.IsPhysicalSettingUnchanged(current.get()), 0);

  // Its duplex of 1 matches the snapshot, and nothing but LastUpdateType changes between the two
  // checks below, so that string alone turns the answer from 1 to 0.
  std::unique_ptr<GAttributeComposite> same(DuplexSettings(1));
  same->Add(new GValueAttribute(14000, attr::kBundles));
  EXPECT_EQ(driver.IsPhysicalSettingUnchanged(same.get()), 1) << "LastUpdateType missing: FAILED";
  ASSERT_TRUE(GOSFactory::Instance()->SetPrinterString(&driver, OLWString(u"LastUpdateType"), OLWString(u"Auto")));
  EXPECT_EQ(driver.IsPhysicalSettingUnchanged(same.get()), 0);
}

TEST_F(FactoryServicesTest, TheDefaultPaperFollowsTheUsersCountry) {
  ASSERT_TRUE(plat::Current<plat::Registry>().SetString(HKEY_CURRENT_USER, u"Control Panel\\International", u"iCountry",
                                                        u"49"));
  // Country "49" gives 23, while the last test gets 1 when no factory is there to supply the
  // locale.
  EXPECT_EQ(driver.GetDefaultMediaForLocale(), 23);
}

TEST(FactoryServices, WithoutAFactoryNothingIsStoredAndStringsAreTheirFallback) {
  GOSFactory::Install(nullptr);
  BareDriver driver;
  FactoryServices& services = FactoryServices::Shared();
  EXPECT_EQ(services.LoadNamedObject(driver, OLWString(u"PhySetting"), 0), nullptr);
  EXPECT_EQ(services.GetPrinterString(driver, OLWString(u"LastUpdateType"), OLWString(u"FAILED")),
            OLWString(u"FAILED"));
  EXPECT_EQ(services.GetLocaleInfo(), nullptr);
  EXPECT_EQ(driver.GetDefaultMediaForLocale(), 1);
}

}  // namespace
}  // namespace winnt40test
