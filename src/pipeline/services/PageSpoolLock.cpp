#include "pipeline/services/PageSpoolLock.h"

#include <atomic>
#include <mutex>

namespace pipeline {
namespace {

struct SpoolLock {
  std::recursive_mutex mutex;
  std::atomic<int32_t> depth{0};
};

// Made on first use and kept to the process's end, so that no user outlives it.
SpoolLock& TheLock() {
  static SpoolLock* lock = new SpoolLock();
  return *lock;
}

}  // namespace

void PageSpoolLock::Acquire() {
  TheLock().mutex.lock();
  TheLock().depth.fetch_add(1);
}

void PageSpoolLock::Release() {
  TheLock().depth.fetch_sub(1);
  TheLock().mutex.unlock();
}

bool PageSpoolLock::IsHeld() { return TheLock().depth.load() > 0; }

}  // namespace pipeline
