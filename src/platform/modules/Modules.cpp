/*
 * Puts the Windows module calls on top of the current ModuleTable: each call checks or converts
 * its arguments, passes the work on and turns a miss into a last error. The main module has a
 * handle but no entry in the table, so the calls that accept it treat it separately.
 */
#include "platform/modules/Modules.h"

#include <optional>
#include <string>

#include "platform/files/FileSystem.h"
#include "platform/modules/ModuleTable.h"
#include "platform/system/LastError.h"
#include "platform/system/World.h"
#include "platform/text/OutputBuffers.h"
#include "platform/text/TextConversion.h"
#include "platform/threads/Threads.h"

namespace {

constexpr uintptr_t kOrdinalLimit = 0x10000;

// Nullopt means the handle is not loaded; null and the main module's handle both give the host
// executable.
std::optional<std::u16string> ModuleFileName(HMODULE module) {
  if (!module || module == plat::ModuleTable::HostExecutable()) {
    return plat::Current<plat::FileSystem>().HostExecutablePath();
  }
  std::shared_ptr<plat::Module> found = plat::Current<plat::ModuleTable>().Find(module);
  if (!found) return std::nullopt;
  return found->Path().ToString();
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR fileName) {
  // An empty name has to stop here, as the default extension would turn it into ".DLL".
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return plat::Current<plat::ModuleTable>().Load(fileName);
}

HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags) {
  // Comes before the argument check, so LoadLibraryW judges the name in this case.
  if (flags == 0 && file == nullptr) return LoadLibraryW(fileName);
  if (!fileName || !*fileName || file != nullptr || flags != LOAD_LIBRARY_AS_DATAFILE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return plat::Current<plat::ModuleTable>().LoadAsDataFile(fileName);
}

HMODULE LoadLibraryA(LPCSTR fileName) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The converted name is a temporary that lives until the call returns. An empty name is left for
  // LoadLibraryW to refuse.
  return LoadLibraryW(plat::AnsiToUtf16(fileName).c_str());
}

BOOL FreeLibrary(HMODULE module) {
  if (plat::Current<plat::ModuleTable>().Free(module)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  std::shared_ptr<plat::Module> found = plat::Current<plat::ModuleTable>().Find(module);
  if (!found) {
    // The main module's handle is valid but offers no exports, so only the name is at fault; a
    // null module is an invalid handle.
    SetLastError(module == plat::ModuleTable::HostExecutable() ? ERROR_PROC_NOT_FOUND
                                                               : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The value is tested before it is used as a pointer: 7 means ordinal 7 and must not be read as
  // text. A null name is looked up as ordinal 0.
  auto nameValue = reinterpret_cast<uintptr_t>(procName);
  FARPROC entry = nameValue < kOrdinalLimit ? found->Export(static_cast<WORD>(nameValue))
                                            : found->Export(procName);
  if (!entry) SetLastError(ERROR_PROC_NOT_FOUND);
  return entry;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  if (!moduleName) return plat::ModuleTable::HostExecutable();
  HMODULE module = plat::Current<plat::ModuleTable>().FindLoaded(moduleName);
  if (!module) SetLastError(ERROR_MOD_NOT_FOUND);
  return module;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  std::optional<std::u16string> path = ModuleFileName(module);
  if (!path) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  return plat::CopyTruncated(std::u16string_view(*path), fileName, size);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  std::optional<std::u16string> path = ModuleFileName(module);
  if (!path) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  // Converted before it is cut, so `size` counts bytes of the narrow text, not UTF-16 units.
  std::string narrow = plat::Utf16ToAnsi(*path);
  return plat::CopyTruncated(std::string_view(narrow), fileName, size);
}

void FreeLibraryAndExitThread(HMODULE module, DWORD exitCode) {
  // The handle is captured by value because this frame is gone when the callback runs.
  plat::ExitCurrentThread(exitCode, [module] { FreeLibrary(module); });
}
