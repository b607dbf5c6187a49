/*
 * Maps each name to a weak reference under one mutex, so two threads asking for the same new name
 * share one semaphore.
 */
#include "platform/threads/SemaphoreNames.h"

namespace plat {

std::shared_ptr<SemaphoreObject> SemaphoreNames::FindOrCreate(const std::u16string& name,
                                                              LONG initialCount,
                                                              LONG maximumCount, bool* existed) {
  std::lock_guard lock(mutex_);
  // A new name and one whose semaphore is gone both give null from lock(), so both get a fresh
  // semaphore.
  std::weak_ptr<SemaphoreObject>& entry = byName_[name];
  std::shared_ptr<SemaphoreObject> semaphore = entry.lock();
  *existed = semaphore != nullptr;
  if (!semaphore) {
    semaphore = std::make_shared<SemaphoreObject>(initialCount, maximumCount);
    entry = semaphore;
  }
  return semaphore;
}

}  // namespace plat
