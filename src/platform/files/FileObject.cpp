/*
 * Wraps a host file descriptor in Windows-style reads, writes and seeks. Failures answer false or
 * nullopt and leave a Windows code in the last error, mostly translated from errno. Reads go
 * straight to the host, while writes and explicit closes pass through the host file layer. The
 * position is the descriptor's own, so Read, Write and Seek all move it.
 */
#include "platform/files/FileObject.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/HostFileIo.h"
#include "platform/system/HostErrors.h"
#include "platform/system/LastError.h"

namespace plat {

namespace {

constexpr DWORD kFileBegin = 0;
constexpr DWORD kFileCurrent = 1;
constexpr DWORD kFileEnd = 2;

bool FailWithErrno() {
  SetLastError(WindowsErrorFromErrno(errno));
  return false;
}

}  // namespace

// Takes over the descriptor: the destructor closes it unless Close already has.
FileObject::FileObject(int descriptor, bool canRead, bool canWrite)
    : descriptor_(descriptor), canRead_(canRead), canWrite_(canWrite) {}

FileObject::~FileObject() {
  if (descriptor_ != kClosed) close(descriptor_);
}

bool FileObject::Close() {
  const int error = CloseOnHost(descriptor_);
  // Marked closed even when the close reported an error, so the destructor cannot close the same
  // number again.
  descriptor_ = kClosed;
  if (error == 0) return true;
  SetLastError(error == EIO ? ERROR_WRITE_FAULT : WindowsErrorFromErrno(error));
  return false;
}

bool FileObject::Read(void* buffer, DWORD count, DWORD& done) {
  done = 0;
  if (!canRead_) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  auto* bytes = static_cast<char*>(buffer);
  // The host may return fewer bytes than asked, so reading goes on until the count is met or the
  // file ends. Reaching the end is a success with a smaller done.
  while (done < count) {
    ssize_t got = read(descriptor_, bytes + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FailWithErrno();
    if (got == 0) break;
    done += static_cast<DWORD>(got);
  }
  return true;
}

bool FileObject::Write(const void* buffer, DWORD count, DWORD& done) {
  done = 0;
  if (!canWrite_) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  size_t written = 0;
  const int error = WriteToHost(descriptor_, buffer, count, written);
  // Set before the error is looked at, so a write that fails partway still reports the bytes it
  // stored.
  done = static_cast<DWORD>(written);
  if (error == 0) return true;
  SetLastError(error == EIO ? ERROR_WRITE_FAULT : WindowsErrorFromErrno(error));
  return false;
}

std::optional<uint64_t> FileObject::Size() const {
  struct stat info {};
  if (fstat(descriptor_, &info) != 0) {
    FailWithErrno();
    return std::nullopt;
  }
  return static_cast<uint64_t>(info.st_size);
}

std::optional<uint64_t> FileObject::Seek(int64_t distance, DWORD method) {
  int64_t base = 0;
  if (method == kFileCurrent) {
    base = lseek(descriptor_, 0, SEEK_CUR);
  } else if (method == kFileEnd) {
    std::optional<uint64_t> size = Size();
    if (!size) return std::nullopt;
    base = static_cast<int64_t>(*size);
  } else if (method != kFileBegin) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  // Negative only when lseek failed above, so errno still holds the reason.
  if (base < 0) {
    FailWithErrno();
    return std::nullopt;
  }
  // base is not negative here, so negating it cannot overflow. From the end of a 100-byte file,
  // -100 reaches offset 0 and -101 is refused.
  if (distance < -base) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return std::nullopt;
  }
  // Compared by subtraction because base + distance could itself overflow.
  if (distance > 0 && base > INT64_MAX - distance) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  off_t target = lseek(descriptor_, base + distance, SEEK_SET);
  if (target < 0) {
    FailWithErrno();
    return std::nullopt;
  }
  return static_cast<uint64_t>(target);
}

}  // namespace plat
