#pragma once
// The kind of executable a file is.

#include "platform/WinTypes.h"

inline constexpr DWORD SCS_32BIT_BINARY = 0;
inline constexpr DWORD SCS_DOS_BINARY = 1;
inline constexpr DWORD SCS_WOW_BINARY = 2;
inline constexpr DWORD SCS_64BIT_BINARY = 6;

// Every module file of the simulated machine (a shared object or executable of the
// host) is one of its 32-bit modules: SCS_32BIT_BINARY. FALSE with ERROR_FILE_NOT_FOUND
// when the file does not exist and ERROR_BAD_EXE_FORMAT when it is no module.
[[nodiscard]] BOOL GetBinaryTypeW(LPCWSTR applicationName, LPDWORD binaryType);
