#include "platform/files/HostFileLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <charconv>
#include <cstring>
#include <thread>
#include <utility>

namespace plat {

namespace {

// Long enough for a holder that has just taken the lock to write its id.
constexpr int kHolderLooks = 20;
constexpr auto kHolderLookPause = std::chrono::milliseconds(10);
constexpr size_t kIdBytes = 24;

// The live process whose id the lock file holds; 0 when none is written (yet).
long HolderOf(int descriptor) {
  char text[kIdBytes] = {};
  const ssize_t read = ::pread(descriptor, text, sizeof text, 0);
  long holder = 0;
  if (read <= 0 || std::from_chars(text, text + read, holder).ec != std::errc()) return 0;
  return holder > 0 && (::kill(static_cast<pid_t>(holder), 0) == 0 || errno == EPERM) ? holder : 0;
}

long LookForHolder(int descriptor) {
  for (int look = 0; look < kHolderLooks; ++look) {
    if (const long holder = HolderOf(descriptor)) return holder;
    std::this_thread::sleep_for(kHolderLookPause);
  }
  return 0;
}

// Writes this process's id into the lock file it holds; the id is for waiters to show only.
void WriteHolder(int descriptor) {
  const std::string id = std::to_string(::getpid()) + "\n";
  if (::ftruncate(descriptor, 0) == 0) (void)!::pwrite(descriptor, id.data(), id.size(), 0);
}

}  // namespace

HostFileLock::HostFileLock(HostFileLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

HostFileLock& HostFileLock::operator=(HostFileLock&& other) noexcept {
  if (this != &other) {
    Release();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

HostFileLock::~HostFileLock() { Release(); }

HostFileLock HostFileLock::Acquire(const std::filesystem::path& file, std::string& why, const WaitNotice& waiting) {
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0) {
    why = "cannot open " + file.string() + ": " + std::strerror(errno);
    return HostFileLock();
  }
  return Lock(descriptor, file, why, waiting);
}

HostFileLock HostFileLock::AcquireExisting(const std::filesystem::path& file, std::string& why,
                                           const WaitNotice& waiting) {
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (descriptor < 0) {
    why = "cannot open " + file.string() + ": " + std::strerror(errno);
    return HostFileLock();
  }
  return Lock(descriptor, file, why, waiting);
}

HostFileLock HostFileLock::Lock(int descriptor, const std::filesystem::path& file, std::string& why,
                                const WaitNotice& waiting) {
  int locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
  if (locked != 0 && errno == EWOULDBLOCK) {
    if (waiting) waiting(LookForHolder(descriptor));
    do {
      locked = ::flock(descriptor, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
  }
  if (locked != 0) {
    why = "cannot lock " + file.string() + ": " + std::strerror(errno);
    (void)::close(descriptor);
    return HostFileLock();
  }
  WriteHolder(descriptor);
  return HostFileLock(descriptor);
}

// Closing the descriptor gives the lock up.
void HostFileLock::Release() {
  if (descriptor_ >= 0) (void)::close(std::exchange(descriptor_, -1));
}

}  // namespace plat
