#pragma once
// The trays of the printer's installed input devices, as the paper-source lists and the
// form-to-tray assignments offer them.

#include <cstdint>
#include <vector>

#include "ol/strings/OLWString.h"

class GUIContext;

namespace paper {

struct InputTray {
  int16_t number = 0;
  OLWString name;  // empty unless names were asked for
};

// Every tray of the installed input devices of the device's bin pool, in pool order; with
// `inSourceOrder`, in the order of the device's tray source list when it has one. A
// tray's name is its display string read from the resource module, else the string of
// its paper-source mapping. False when the device has no bin pool.
bool ListInputTrays(GUIContext& context, bool inSourceOrder, bool withNames, std::vector<InputTray>& trays);

}  // namespace paper
