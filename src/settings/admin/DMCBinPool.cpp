/*
 * Finds paper-handling devices in the driver's bin pool, to list their trays or mark one
 * installed. Both public functions go through one helper, whose empty list for a missing driver or
 * pool makes them do nothing.
 */
#include "settings/admin/DMCBinPool.h"

#include "driver/GDriver.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/media/GTray.h"
#include "settings/devmode/GSettingsLookup.h"

namespace dmc {
namespace {

std::vector<GPaperHandlingDevice*> Devices(GDriver* driver) {
  std::vector<GPaperHandlingDevice*> devices;
  MPersistentObject* pool = driver == nullptr ? nullptr : driver->GetBinPool();
  if (pool == nullptr) return devices;
  for (MPersistentObject* child : GSettingsLookup::Children(*pool)) {
    // Children of other types are skipped; the pointers are borrowed, not owned.
    if (auto* device = dynamic_cast<GPaperHandlingDevice*>(child)) devices.push_back(device);
  }
  return devices;
}

}  // namespace

std::vector<GTray*> InstalledInputTrays(GDriver* driver) {
  std::vector<GTray*> trays;
  for (GPaperHandlingDevice* device : Devices(driver)) {
    if (device->IsInstalled() == 0 || device->DeviceType() != GPaperHandlingDevice::kInputDevice) continue;
    for (MPersistentObject* child : GSettingsLookup::Children(*device)) {
      if (auto* tray = dynamic_cast<GTray*>(child)) trays.push_back(tray);
    }
  }
  return trays;
}

void MarkDeviceInstalled(GDriver* driver, std::string_view name) {
  for (GPaperHandlingDevice* device : Devices(driver)) {
    // The view below points into this local, so it must live through the comparison.
    const OLCString deviceName = device->Name();
    if (std::string_view(deviceName.Data(), deviceName.Length()) != name) continue;
    (void)device->SetInstalled(1);
    // Stops at the first match, even when that device refuses.
    return;
  }
}

}  // namespace dmc
