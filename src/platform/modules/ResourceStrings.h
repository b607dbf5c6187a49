#pragma once
// Loading string resources: from the string tables of a module's resources, or for a
// module without resources from the strings registered for it in process
// (plat::ResourceTable).

#include "platform/WinTypes.h"
#include "platform/resources/Resources.h"

// Copies the module's string `id` into the buffer, cut to size - 1 characters and
// NUL-terminated; answers the characters copied, without the NUL. With size 0 the
// buffer receives instead a read-only pointer to the string itself (not terminated by
// contract; answer its length). A null module is the host executable. A string table
// holds strings in blocks of 16: block id / 16 + 1, each string a 16-bit length and
// that many UTF-16 units. 0 when the module is not loaded or has no resources
// (ERROR_RESOURCE_DATA_NOT_FOUND), has no string table
// (ERROR_RESOURCE_TYPE_NOT_FOUND) or no such string (ERROR_RESOURCE_NAME_NOT_FOUND; an
// empty string counts as missing), and for a null buffer (ERROR_INVALID_PARAMETER).
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size);
