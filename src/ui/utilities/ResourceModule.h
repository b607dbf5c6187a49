#pragma once
// The module block: this module's instance handle and the resource module from which
// every page's dialog templates, strings and bitmaps are loaded. The resource module is
// reference counted, so it stays loaded while any user (the property sheet, the driver
// core's notice) holds it. Used by the sheet's thread only; no locks.

#include <cstdint>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"

// The module instance handle; 0 until set. Once set it stays for the process's life.
[[nodiscard]] HINSTANCE GetModuleInstance();
void SetModuleInstance(HINSTANCE instance);
// The handle of this module, Z410UI.DLL, when it is loaded; else 0.
[[nodiscard]] HINSTANCE OwnModuleHandle();

// The loaded resource module, or 0.
[[nodiscard]] HMODULE GetResourceModule();
// Counts a user and loads the module when it is not loaded yet. 1 when it is loaded, 0
// when the load failed (the user is counted all the same, so every call is matched by
// one FreeResourceModule).
[[nodiscard]] int LoadResourceModule(const OLWString& name);
// Drops a user; the last one unloads the module. FreeLibrary's result when it ran, else
// 0. A free without a matching load does nothing.
int FreeResourceModule();
// The current number of users of the resource module.
[[nodiscard]] uint16_t ResourceModuleUsers();

// The resource module's string `id` (at most 255 characters); empty when it or the
// resource module is missing.
// Answers the number of characters.
int LoadResString(UINT id, OLWString& out);
// The same string as a value.
[[nodiscard]] OLWString ResString(UINT id);
