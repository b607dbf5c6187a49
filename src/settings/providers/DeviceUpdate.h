#pragma once

#include <cstdint>

class GDriver;
class GProviderRegistry;

// The driver's update of its configuration from the printer: a device session for the
// driver's port from the registry (the device-session capability), its update of the
// driver's configuration, and the session deleted again. GDriver::UpdateFromDevice of a
// driver layer that may reach settings answers this. 603 (GDriver::kNoDeviceSession) when
// no provider opens a session or the driver has no configuration.
[[nodiscard]] uint16_t UpdateDriverFromDevice(GDriver& driver, int32_t checkModel, GProviderRegistry& registry);
