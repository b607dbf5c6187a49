#pragma once
// Display device contexts of windows.

#include <string>

#include "platform/gdi/GdiTypes.h"

// A display context drawing into the window's surface (its client area); a null
// window gives a context on a screen-sized surface of its own. Null with
// ERROR_INVALID_WINDOW_HANDLE for a window that does not exist.
HDC GetDC(HWND window);
// Deletes a context GetDC gave; 1 when it was one, else 0.
int ReleaseDC(HWND window, HDC dc);

namespace plat {

// Writes what was drawn into a window as a PNG picture at a host path; false with the
// reason when the window was never drawn into or the file cannot be written.
[[nodiscard]] bool SaveWindowPng(HWND window, const std::string& path, std::string& problem);

}  // namespace plat
