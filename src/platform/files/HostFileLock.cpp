#include "platform/files/HostFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace plat {

HostFileLock::HostFileLock(HostFileLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

HostFileLock& HostFileLock::operator=(HostFileLock&& other) noexcept {
  if (this != &other) {
    Release();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

HostFileLock::~HostFileLock() { Release(); }

HostFileLock HostFileLock::Acquire(const std::filesystem::path& file, std::string& why) {
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    why = "cannot open " + file.string() + ": " + std::strerror(errno);
    return HostFileLock();
  }
  int locked = 0;
  do {
    locked = ::flock(descriptor, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    why = "cannot lock " + file.string() + ": " + std::strerror(errno);
    (void)::close(descriptor);
    return HostFileLock();
  }
  return HostFileLock(descriptor);
}

// Closing the descriptor gives the lock up.
void HostFileLock::Release() {
  if (descriptor_ >= 0) (void)::close(std::exchange(descriptor_, -1));
}

}  // namespace plat
