#pragma once
// Bitmaps loaded from a module's RT_BITMAP resources.

#include "platform/gdi/GdiTypes.h"

inline constexpr DWORD ERROR_INVALID_DATA = 13;

// The bitmap resource of that name as a bitmap object (the caller deletes it). Null
// with FindResourceW's error when there is no such resource, and with
// ERROR_INVALID_DATA when its bytes are not a bitmap this system reads.
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
