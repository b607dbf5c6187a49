#pragma once
// Message boxes of the module's pages, read right to left when the resource module is
// a Hebrew or Arabic one.

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"

// MessageBoxW with MB_RTLREADING | MB_RIGHT added when the first translation of the
// resource module's version block names code page 1255 or 1256. Without a resource
// module, or without a readable version block, the type is left as it is.
int ShowMessageBox(HWND owner, const OLWString& text, const OLWString& caption, UINT type);
