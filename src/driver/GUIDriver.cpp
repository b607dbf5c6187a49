/*
 * Supplies the UI driver layer's empty text answers and hands pass-through questions to the
 * printer's page-description device.
 */
#include "driver/GUIDriver.h"

#include "pipeline/peripherals/GPageDescriptionDevice.h"

GUIDriver::GUIDriver() : GDriver(nullptr, nullptr) {}

GUIDriver::~GUIDriver() = default;

OLWString GUIDriver::GetLocation() { return OLWString(); }

OLWString GUIDriver::GetJobName() { return OLWString(); }

int32_t GUIDriver::DeviceAcceptsPassThrough(const OLCString& data) const {
  // The cast gives null both for a missing device and for one of another class.
  const auto* device = dynamic_cast<const GPageDescriptionDevice*>(GetPageDescriptionDevice());
  return device == nullptr ? 0 : device->AcceptsPassThrough(data);
}
