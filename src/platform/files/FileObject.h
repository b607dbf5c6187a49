#pragma once

#include <cstdint>
#include <optional>

#include "platform/system/KernelObject.h"

namespace plat {

// An open file reached through a HANDLE: a host file descriptor, closed with the object,
// and the access the handle was opened with. Failures set the thread's last error.
class FileObject : public KernelObject {
 public:
  FileObject(int descriptor, bool canRead, bool canWrite);
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  // Reads up to `count` bytes at the file pointer; 0 bytes read at the end of the file.
  [[nodiscard]] bool Read(void* buffer, DWORD count, DWORD& done);
  // Writes at the file pointer. A short write (an injected fault) answers true with
  // `done` below `count`; a full disk ERROR_DISK_FULL, a failed write ERROR_WRITE_FAULT.
  [[nodiscard]] bool Write(const void* buffer, DWORD count, DWORD& done);
  // Releases the descriptor; false (last error set) when the close failed. The
  // destructor closes a file not closed before.
  [[nodiscard]] bool Close();
  std::optional<uint64_t> Size() const;
  // Moves the file pointer (FILE_BEGIN, FILE_CURRENT, FILE_END) and answers where it is.
  [[nodiscard]] std::optional<uint64_t> Seek(int64_t distance, DWORD method);

 private:
  static constexpr int kClosed = -1;

  int descriptor_;
  bool canRead_;
  bool canWrite_;
};

}  // namespace plat
