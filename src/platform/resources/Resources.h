#pragma once
// Finding and loading the resources of a module (its compiled resource file).

#include <cstdint>

#include "platform/WinTypes.h"

PLAT_DECLARE_HANDLE(HRSRC);
using HGLOBAL = HANDLE;

inline constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

inline const LPCWSTR RT_CURSOR = MAKEINTRESOURCEW(1);
inline const LPCWSTR RT_BITMAP = MAKEINTRESOURCEW(2);
inline const LPCWSTR RT_ICON = MAKEINTRESOURCEW(3);
inline const LPCWSTR RT_MENU = MAKEINTRESOURCEW(4);
inline const LPCWSTR RT_DIALOG = MAKEINTRESOURCEW(5);
inline const LPCWSTR RT_STRING = MAKEINTRESOURCEW(6);
inline const LPCWSTR RT_RCDATA = MAKEINTRESOURCEW(10);
inline const LPCWSTR RT_GROUP_CURSOR = MAKEINTRESOURCEW(12);
inline const LPCWSTR RT_GROUP_ICON = MAKEINTRESOURCEW(14);
inline const LPCWSTR RT_VERSION = MAKEINTRESOURCEW(16);

// The resource of that name and type (each a number made with MAKEINTRESOURCEW, a text
// "#<number>", or a name compared without regard to case) in the language of the user's
// profile, else language-neutral, else the same primary language, else US English, else
// any. A null module is the host executable. Null when the module is not loaded or has
// no resources (ERROR_RESOURCE_DATA_NOT_FOUND), has none of that type
// (ERROR_RESOURCE_TYPE_NOT_FOUND) or name (ERROR_RESOURCE_NAME_NOT_FOUND), and for a
// null name or type (ERROR_INVALID_PARAMETER).
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);

// The resource's data, valid while the module stays loaded. Null with
// ERROR_INVALID_HANDLE when the resource handle is not one of the module's.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The size of the resource's data in bytes; 0 with ERROR_INVALID_HANDLE as above.
DWORD SizeofResource(HMODULE module, HRSRC resource);
// The first byte of the loaded data (resource data is never moved).
LPVOID LockResource(HGLOBAL data);
