/*
 * Takes a lock for the length of a scope and turns a failed wait or release into a report to the
 * installed lock source, or an abort without one.
 */
#include "pipeline/services/LockScope.h"

#include <cstdio>
#include <cstdlib>

#include "pipeline/services/GLock.h"
#include "pipeline/services/LockSource.h"
#include "pipeline/services/Services.h"

namespace pipeline {
namespace {

void ReportFailure(uint16_t error, const char* file, int line) {
  if (LockSource* source = Services::InstalledLockSource()) {
    source->LockFailed(error, file, line);
    return;
  }
  std::fprintf(stderr, "lock error %u at %s:%d\n", static_cast<unsigned>(error), file, line);
  std::abort();
}

}  // namespace

// A null lock makes both ends of the scope do nothing.
LockScope::LockScope(GLock* lock, const char* file, int line) : lock_(lock), file_(file), line_(line) {
  if (lock_ != nullptr && lock_->Wait() != 0) ReportFailure(kLockFailed, file_, line_);
}

LockScope::~LockScope() {
  if (lock_ != nullptr && lock_->Release() == GLock::kReleaseFailed) ReportFailure(kUnlockFailed, file_, line_);
}

GLock* LockScope::LockOnce(std::atomic<GLock*>& lock) {
  if (GLock* made = lock.load()) return made;
  if (LockSource* source = Services::InstalledLockSource()) source->CreateLockOnce(lock);
  // Read again rather than kept from a local, so threads that race here all get the one stored
  // lock; still null without a source.
  return lock.load();
}

}  // namespace pipeline
