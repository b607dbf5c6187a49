#pragma once

#include <string_view>
#include <vector>

class GDriver;
class GTray;

// The printer's paper-handling devices as the administrator features see them: the
// devices of the bin pool in the driver's configuration.
namespace dmc {

// The trays of every installed input device, devices and trays in pool order; none
// without a driver, a configuration or a pool.
std::vector<GTray*> InstalledInputTrays(GDriver* driver);
// Marks the first device named exactly `name` installed (an accessory that is not
// optional refuses); nothing without a driver, a configuration or a pool.
void MarkDeviceInstalled(GDriver* driver, std::string_view name);

}  // namespace dmc
