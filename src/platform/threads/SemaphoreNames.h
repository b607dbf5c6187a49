#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/threads/SemaphoreObject.h"

namespace plat {

// The names of the world's named semaphores (case-sensitive, as object names are).
// A name lasts as long as some handle to its semaphore is open.
class SemaphoreNames {
 public:
  // The semaphore of that name, made with the given counts when the name is free.
  // *existed tells whether it was there already (its counts are then left alone).
  std::shared_ptr<SemaphoreObject> FindOrCreate(const std::u16string& name, LONG initialCount,
                                                LONG maximumCount, bool* existed);

 private:
  std::mutex mutex_;
  std::unordered_map<std::u16string, std::weak_ptr<SemaphoreObject>> byName_;
};

}  // namespace plat
