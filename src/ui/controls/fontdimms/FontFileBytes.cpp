/*
 * Reads and writes whole files through Win32 handles and reports failure as a plain false. Both
 * writers go through one helper that also closes the handle, so a file that failed is already
 * closed when it is deleted.
 */
#include "ui/controls/fontdimms/FontFileBytes.h"

#include "platform/files/Files.h"
#include "platform/system/Handles.h"

namespace fontdimms {
namespace {

constexpr const char16_t* kReplacementSuffix = u".new";

bool WriteAllBytes(HANDLE file, const std::vector<uint8_t>& bytes) {
  DWORD written = 0;
  const bool ok =
      bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != FALSE &&
                        written == bytes.size());
  // CloseHandle stands first so that it runs even after a failed write; with the operands swapped,
  // && would skip it and leak the handle.
  return CloseHandle(file) != FALSE && ok;
}

}  // namespace

bool FontFileBytes::Read(const std::u16string& path, size_t limit, std::vector<uint8_t>& bytes) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  // A file of exactly `limit` bytes is refused, and one of 4 GB or more shows in the high half. An
  // empty file passes and yields an empty vector.
  bool ok = size != INVALID_FILE_SIZE && high == 0 && size < limit;
  std::vector<uint8_t> read(ok ? size : 0);
  DWORD got = 0;
  if (ok && size > 0) ok = ReadFile(file, read.data(), size, &got, nullptr) != FALSE && got == size;
  (void)CloseHandle(file);
  if (ok) bytes = std::move(read);
  return ok;
}

bool FontFileBytes::Replace(const std::u16string& path, const std::vector<uint8_t>& bytes) {
  // The new file lies in the same folder as the target, which keeps the move a rename within one
  // volume.
  const std::u16string fresh = path + kReplacementSuffix;
  HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  if (!WriteAllBytes(file, bytes) || MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) == FALSE) {
    (void)DeleteFileW(fresh.c_str());
    return false;
  }
  return true;
}

bool FontFileBytes::CreateNew(const std::u16string& path, const std::vector<uint8_t>& bytes) {
  // CREATE_NEW tests and creates in one step. When the file exists the method returns before the
  // delete below, so that file is left alone.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  if (!WriteAllBytes(file, bytes)) {
    (void)DeleteFileW(path.c_str());
    return false;
  }
  return true;
}

bool FontFileBytes::Exists(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void FontFileBytes::Delete(const std::u16string& path) { (void)DeleteFileW(path.c_str()); }

}  // namespace fontdimms
