#pragma once

#include <atomic>
#include <cstdint>

class GLock;

namespace pipeline {

// Holds a process-wide lock of the layers below the driver core for the lifetime of the
// scope. Without a lock (none could be made because no services are installed) the
// scope holds nothing. A lock that cannot be taken or released is reported to the
// installed lock source (a fatal error of the services); with none installed the process
// ends, since the data the lock guards can no longer be trusted.
class LockScope {
 public:
  static constexpr uint16_t kLockFailed = 301;
  static constexpr uint16_t kUnlockFailed = 302;

  LockScope(GLock* lock, const char* file, int line);
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;
  ~LockScope();

  // The lock of `lock`, made through the installed lock source on first use; null while
  // no lock source is installed.
  [[nodiscard]] static GLock* LockOnce(std::atomic<GLock*>& lock);

 private:
  GLock* lock_;
  const char* file_;
  int line_;
};

}  // namespace pipeline
