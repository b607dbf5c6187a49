#pragma once
// Loading string resources from a module's string table (plat::ResourceTable).

#include "platform/WinTypes.h"

inline constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// Copies the module's string `id` into the buffer, cut to size - 1 characters and
// NUL-terminated; answers the characters copied, without the NUL. With size 0 the
// buffer receives instead a read-only pointer to the string itself (not terminated by
// contract; answer its length). A null module is the host executable. 0 when the module
// is not loaded, has no resources (ERROR_RESOURCE_DATA_NOT_FOUND) or has no such string
// (ERROR_RESOURCE_NAME_NOT_FOUND), and for a null buffer (ERROR_INVALID_PARAMETER).
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size);
