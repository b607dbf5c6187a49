#pragma once
// The string by id that the context and the framework read from the module they are
// given (the sheet's resource module, or the test program's own resources).

#include <cstdint>

#include "ol/strings/OLWString.h"
#include "platform/windows/WindowTypes.h"

namespace ui {

// The string of this id in the module; empty when there is none.
OLWString LoadUIString(HINSTANCE module, uint16_t id);

}  // namespace ui
