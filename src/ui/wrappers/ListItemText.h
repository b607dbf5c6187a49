#pragma once

#include <cstdint>

#include "ol/strings/OLWString.h"
#include "platform/windows/WindowTypes.h"

namespace ui {

// The text of item `index` of a list box; false when it cannot be read.
bool ListItemText(HWND dialog, uint16_t controlId, int16_t index, OLWString& out);

}  // namespace ui
