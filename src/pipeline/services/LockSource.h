#pragma once

#include <atomic>
#include <cstdint>

class GLock;

namespace pipeline {

// Where the layers below the driver core get their process-wide locks and where a lock
// that fails is reported. The driver core installs its services factory's: locks are its
// binary semaphores, and a failure is its fatal error (301 for a wait, 302 for a release)
// naming the source place.
class LockSource {
 public:
  virtual ~LockSource() = default;
  // Stores a new lock into `lock` unless it already holds one; two threads racing here
  // make one lock.
  virtual void CreateLockOnce(std::atomic<GLock*>& lock) = 0;
  // A lock could not be taken (301) or released (302) at the source place.
  virtual void LockFailed(uint16_t error, const char* file, int line) = 0;
};

}  // namespace pipeline
