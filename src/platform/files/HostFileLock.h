#pragma once
// An exclusive lock on a host file, for state that several runs of host programs share:
// while one object holds it, another process asking for it waits. The lock goes with the
// object (or with the process).

#include <filesystem>
#include <string>

namespace plat {

class HostFileLock {
 public:
  HostFileLock() = default;
  HostFileLock(HostFileLock&& other) noexcept;
  HostFileLock& operator=(HostFileLock&& other) noexcept;
  HostFileLock(const HostFileLock&) = delete;
  HostFileLock& operator=(const HostFileLock&) = delete;
  ~HostFileLock();

  // Waits until the lock on the file (made when missing) is this process's. A lock that
  // cannot be had holds nothing, and `why` says why.
  [[nodiscard]] static HostFileLock Acquire(const std::filesystem::path& file, std::string& why);

  [[nodiscard]] bool Held() const { return descriptor_ >= 0; }

 private:
  explicit HostFileLock(int descriptor) : descriptor_(descriptor) {}
  void Release();

  int descriptor_ = -1;
};

}  // namespace plat
