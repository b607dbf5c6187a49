#pragma once
// Environment variables and the temporary directory of the simulated process.

#include "platform/WinTypes.h"

// Copies the variable's value; the answer is its length. When the buffer is too small
// nothing is written and the answer is the size needed, the NUL included. A missing
// variable answers 0 with ERROR_ENVVAR_NOT_FOUND.
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
// Sets a variable; a null value removes it. The name must not be empty nor hold '='.
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);

// The directory for temporary files, from TMP, else TEMP, else TMPDIR, else the Windows
// directory, as a full path ending with a backslash. Same size protocol as
// GetEnvironmentVariableW (in bytes of the ANSI form for GetTempPathA).
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);

// The Windows directory (no backslash at the end); same size protocol as
// GetEnvironmentVariableW.
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
