/*
 * Runs one configuration update over a device session that lives only for the call.
 */
#include "settings/providers/DeviceUpdate.h"

#include <memory>

#include "driver/GDriver.h"
#include "settings/providers/GDeviceSession.h"
#include "settings/providers/GProvider.h"
#include "settings/providers/GProviderRegistry.h"

uint16_t UpdateDriverFromDevice(GDriver& driver, int32_t checkModel, GProviderRegistry& registry) {
  std::unique_ptr<GDeviceSession> session =
      registry.OpenSession(&driver, driver.GetPortName(), GProvider::kDeviceSession);
  MPersistentObject* configuration = driver.GetConfiguration();
  // Either pointer may be null here; the unique_ptr ends an opened session on this return too.
  if (session == nullptr || configuration == nullptr) return GDriver::kNoDeviceSession;
  return session->Update(configuration, checkModel);
}
