#pragma once

#include "platform/modules/Modules.h"

namespace moduletest {

// Whether Z410UI.DLL is out of the process, as after its last FreeLibrary.
inline bool ModuleGone() { return GetModuleHandleW(u"Z410UI.DLL") == nullptr; }

}  // namespace moduletest
