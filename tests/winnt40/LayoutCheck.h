#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace winnt40test {

// Checks a dialog or page as the user sees it: every visible control lies inside it, no
// two visible controls (frames aside) cover each other, every single-line text and every
// item of a drop-down list fits its control at the control's font, every visible list
// holds entries, each once, every visible picture (owner-drawn control or icon) draws
// something, and one button at most is the default.
void CheckLayout(HWND dialog, const std::string& name);

}  // namespace winnt40test
