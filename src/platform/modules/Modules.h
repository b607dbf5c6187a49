#pragma once
// Loading modules and finding their entry points. A module is a shared object whose file
// name is its Windows name, or a module registered in process (plat::ModuleTable).

#include "platform/WinTypes.h"
#include "platform/modules/Module.h"

// A bare name is looked for in the module directory only; a name without extension gets
// ".DLL". Loading a loaded module again answers the same handle and counts a reference.
// Null with ERROR_MOD_NOT_FOUND when the module does not exist. A module's "DllMain" is
// called at load (reason 1) and at unload (reason 0); a load whose DllMain answers FALSE
// fails with ERROR_DLL_INIT_FAILED.
[[nodiscard]] HMODULE LoadLibraryW(LPCWSTR fileName);
[[nodiscard]] HMODULE LoadLibraryA(LPCSTR fileName);

inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;

// With no flags, LoadLibraryW. With LOAD_LIBRARY_AS_DATAFILE the module's file is read
// for its resources only, and none of its code runs: the handle serves the resource
// calls and FreeLibrary; GetProcAddress finds nothing in it and GetModuleHandleW does
// not find it. A module already loaded to run answers its own handle. `file` must be
// null and no other flag is known (ERROR_INVALID_PARAMETER).
[[nodiscard]] HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags);
// Drops a reference; the last one unloads the module. FALSE with ERROR_INVALID_HANDLE
// for a handle that is not (or no longer) loaded.
BOOL FreeLibrary(HMODULE module);
// `procName` is an export name, or an ordinal when its value is below 0x10000. Null with
// ERROR_PROC_NOT_FOUND when the module has no such export.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// An already loaded module, without taking a reference; null stands for the main module.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
// The module's full Windows path; a null module is the host executable. A path longer
// than the buffer is cut and NUL-terminated, the answer is `size` and the last error
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
// Drops a reference on the module and ends the calling thread. The module is freed only
// after the thread's stack has unwound, so a thread may unload the module its code is in.
[[noreturn]] void FreeLibraryAndExitThread(HMODULE module, DWORD exitCode);
