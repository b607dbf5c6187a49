#pragma once

#include "pipeline/services/LockSource.h"

// The lower layers' locks from the installed services factory: its binary semaphores, and
// its fatal errors (severity 2) when one fails. The factory installs it for the layers
// below the driver core while a factory is installed.
class GOSLockSource : public pipeline::LockSource {
 public:
  void CreateLockOnce(std::atomic<GLock*>& lock) override;
  void LockFailed(uint16_t error, const char* file, int line) override;
};
