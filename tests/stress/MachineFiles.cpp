/*
 * Puts a byte string into a file with one Win32 write and closes the handle either way.
 */
#include "MachineFiles.h"

#include "platform/files/Files.h"
#include "platform/system/Handles.h"

namespace stress {

bool WriteMachineFile(const std::u16string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // WriteFile's success alone is not enough: the count must match too.
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  return ok;
}

}  // namespace stress
