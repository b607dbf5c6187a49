/*
 * Updates a driver's own configuration through the provider registry instead of a session made by
 * hand. The session comes from a provider registered beforehand and the configuration from the
 * driver's model; if either is missing, the update ends with kNoDeviceSession.
 */
#include "settings/providers/DeviceUpdate.h"

#include <gtest/gtest.h>

#include "model/attributes/AttributeIds.h"
#include "pipeline/peripherals/GPeripheralComposite.h"
#include "pipeline/peripherals/GPrinter.h"
#include "settings/agent/AgentTestSupport.h"
#include "settings/agent/GNRASession.h"
#include "settings/providers/GProviderRegistry.h"

namespace nra::test {
namespace {

class DeviceUpdateTest : public AgentTest {
 protected:
  void GiveDriverAModel() {
    auto* model = new GPeripheralComposite(attr::kDriverModel);
    // release() gives the configuration away to the printer, so the test must reach it through the
    // driver from here on.
    model->Add(new GPrinter("Z410", nullptr, MakeConfiguration().release(), attr::kPrinter));
    driver_->SetModel(model);
    ASSERT_NE(driver_->GetConfiguration(), nullptr);
  }
  GProviderRegistry registry_;
};

TEST_F(DeviceUpdateTest, TheDriversConfigurationIsUpdatedThroughTheRegisteredAgent) {
  GiveDriverAModel();
  ASSERT_EQ(registry_.Register(&provider_, "RUZUR 1.0"), 0);
  ASSERT_TRUE(agent_.Start());
  EXPECT_EQ(UpdateDriverFromDevice(*driver_, 1, registry_), GNRASession::kDone);
  EXPECT_EQ(ValueOf(*driver_->GetConfiguration(), attr::kInstalledMemory), 64);
  EXPECT_EQ(ValueOf(*driver_->GetConfiguration(), attr::kAutoConfigState), 2);
}

TEST_F(DeviceUpdateTest, NoSessionOrNoConfigurationIs603) {
  ASSERT_TRUE(agent_.Start());
  GiveDriverAModel();
  EXPECT_EQ(UpdateDriverFromDevice(*driver_, 0, registry_), GDriver::kNoDeviceSession);  // nothing registered
  ASSERT_EQ(registry_.Register(&provider_, "RUZUR 1.0"), 0);
  // The provider is registered by now, so the missing configuration alone causes this second
  // failure.
  NamedDriver modelless(kPrinter);
  EXPECT_EQ(UpdateDriverFromDevice(modelless, 0, registry_), GDriver::kNoDeviceSession);
  // The agent is running, yet neither failure got as far as asking it.
  EXPECT_TRUE(agent_.Requests().empty());
}

}  // namespace
}  // namespace nra::test
