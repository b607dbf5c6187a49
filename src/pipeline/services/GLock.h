#pragma once

#include <cstdint>

// The abstract lock of the operating-system services, which the font-file pool, the
// downloaded-font database and the driver server hold. The services make the concrete
// locks (a binary semaphore).
class GLock {
 public:
  static constexpr int32_t kReleaseFailed = -2;

  GLock() = default;
  GLock(const GLock&) = delete;
  GLock& operator=(const GLock&) = delete;
  virtual ~GLock();

  // 0, or kReleaseFailed.
  virtual int32_t Release() = 0;
  // 0 once the lock is held; non-zero on failure.
  virtual int32_t Wait() = 0;
  // Kept in the lock's interface for locks that take a setting; the base ignores it.
  virtual void Reserved(uint32_t value);
};
