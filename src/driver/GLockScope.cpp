/*
 * Waits for the lock on construction and releases it on destruction, so leaving the block by any
 * path gives it back; either failure is reported with the stored place.
 */
#include "driver/GLockScope.h"

#include "driver/FatalError.h"

GLockScope::GLockScope(GLock& lock, const char* file, int line) : lock_(lock), file_(file), line_(line) {
  if (lock_.Wait() != 0) FatalError(kFatalCritical, kErrorLockFailed, file_, line_);
}

GLockScope::~GLockScope() {
  if (lock_.Release() == GLock::kReleaseFailed) FatalError(kFatalCritical, kErrorUnlockFailed, file_, line_);
}
