#include "platform/files/HostStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "platform/files/HostFileIo.h"
#include "platform/files/HostFileMap.h"

namespace plat {

namespace {

// The open flags of an fopen mode; null when the mode is none.
std::optional<int> OpenFlags(std::string_view mode) {
  if (mode.empty()) return std::nullopt;
  const bool update = mode.find('+') != std::string_view::npos;
  const int exclusive = mode.find('x') != std::string_view::npos ? O_EXCL : 0;
  switch (mode[0]) {
    case 'r':
      return update ? O_RDWR : O_RDONLY;
    case 'w':
      return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | exclusive;
    case 'a':
      return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND | exclusive;
    default:
      return std::nullopt;
  }
}

int DescriptorOf(void* cookie) { return static_cast<int>(reinterpret_cast<intptr_t>(cookie)); }

ssize_t ReadStream(void* cookie, char* buffer, size_t size) {
  for (;;) {
    CountHostFileCall();
    const ssize_t got = read(DescriptorOf(cookie), buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

// The C library takes a count below the size as a failed write: it sets the stream's
// error flag. errno tells why; a short write that the host called a success is taken
// as a full disk, as the C run-time does.
ssize_t WriteStream(void* cookie, const char* buffer, size_t size) {
  size_t done = 0;
  const int error = WriteToHost(DescriptorOf(cookie), buffer, size, done);
  if (done < size) errno = error != 0 ? error : ENOSPC;
  return static_cast<ssize_t>(done);
}

int SeekStream(void* cookie, off64_t* offset, int whence) {
  CountHostFileCall();
  const off64_t position = lseek64(DescriptorOf(cookie), *offset, whence);
  if (position < 0) return -1;
  *offset = position;
  return 0;
}

int CloseStream(void* cookie) {
  const int error = CloseOnHost(DescriptorOf(cookie));
  if (error == 0) return 0;
  errno = error;
  return -1;
}

}  // namespace

int OpenHostDescriptor(const std::filesystem::path& path, const char* mode) {
  const std::optional<int> flags = OpenFlags(mode ? mode : "");
  if (!flags) {
    errno = EINVAL;
    return -1;
  }
  return OpenOnHost(path, *flags);
}

std::FILE* OpenHostStream(const std::filesystem::path& path, const char* mode) {
  const int descriptor = OpenHostDescriptor(path, mode);
  if (descriptor < 0) return nullptr;
  void* cookie = reinterpret_cast<void*>(static_cast<intptr_t>(descriptor));
  // The C library reads only the access from the mode: give it in the form it parses.
  const bool update = std::string_view(mode).find('+') != std::string_view::npos;
  const char access[] = {mode[0], update ? '+' : '\0', '\0'};
  std::FILE* stream = fopencookie(cookie, access, {ReadStream, WriteStream, SeekStream, CloseStream});
  if (stream == nullptr) {
    const int error = errno;
    close(descriptor);
    errno = error;
  }
  return stream;
}

}  // namespace plat
