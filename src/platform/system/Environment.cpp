/*
 * Answers the Win32 calls for environment variables, the temporary folder and the Windows folder
 * from the current world's state, not from the host process. Text results go out through
 * CopyOrRequiredSize with the caller's buffer and size.
 */
#include "platform/system/Environment.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/files/FileSystem.h"
#include "platform/system/EnvironmentBlock.h"
#include "platform/system/LastError.h"
#include "platform/system/SystemFolders.h"
#include "platform/system/World.h"
#include "platform/text/OutputBuffers.h"
#include "platform/text/TextConversion.h"

namespace {

std::u16string TempPath() {
  auto& environment = plat::Current<plat::EnvironmentBlock>();
  // The first variable that is set and resolves to a full path wins; one that does not resolve is
  // passed over. The Windows folder serves when none does.
  for (std::u16string_view name : {u"TMP", u"TEMP", u"TMPDIR"}) {
    std::optional<std::u16string> value = environment.Get(name);
    if (!value) continue;
    std::optional<plat::WindowsPath> full = plat::Current<plat::FileSystem>().FullPath(*value);
    if (!full) continue;
    std::u16string path = full->ToString();
    // Callers append a file name directly, so "C:\T" becomes "C:\T\" while "C:\" stays as it is.
    if (path.back() != u'\\') path += u'\\';
    return path;
  }
  return std::u16string(plat::kWindowsDirectory) + u'\\';
}

}  // namespace

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::optional<std::u16string> value = plat::Current<plat::EnvironmentBlock>().Get(name);
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  // Clears an older error, so a caller who gets 0 can tell a set but empty variable from a missing
  // one.
  SetLastError(ERROR_SUCCESS);
  return plat::CopyOrRequiredSize(std::u16string_view(*value), buffer, size);
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  if (!name || !*name || std::u16string_view(name).find(u'=') != std::u16string_view::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Keeps a null value apart from an empty text: null reaches Set as no value at all.
  std::optional<std::u16string_view> newValue;
  if (value) newValue = value;
  plat::Current<plat::EnvironmentBlock>().Set(name, newValue);
  return TRUE;
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
  std::u16string path = TempPath();
  return plat::CopyOrRequiredSize(std::u16string_view(path), buffer, bufferLength);
}

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  // Converted before it is measured, so the size counts ANSI bytes, not UTF-16 units.
  std::string path = plat::Utf16ToAnsi(TempPath());
  return plat::CopyOrRequiredSize(std::string_view(path), buffer, bufferLength);
}

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  return plat::CopyOrRequiredSize(plat::kWindowsDirectory, buffer, size);
}
