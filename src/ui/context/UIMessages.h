#pragma once
// The two dialog utilities the context and the framework need of the resource module:
// a string by id and a message box. Kept behind these functions so that the dialog
// utilities (resource-module strings, reading order, scripted boxes) take them over in
// one place.

#include <cstdint>

#include "ol/strings/OLWString.h"
#include "platform/windows/WindowTypes.h"

namespace ui {

// The string of this id in the module; empty when there is none.
OLWString LoadUIString(HINSTANCE module, uint16_t id);
// Shows a message box owned by `owner` and answers the button pressed.
int ShowUIMessage(HWND owner, const OLWString& text, const OLWString& caption, UINT type);

}  // namespace ui
