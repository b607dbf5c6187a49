#include "platform/system/HandleTable.h"

namespace plat {

namespace {
// Handles are multiples of 4 like the system's, well away from the pseudo handles
// (small negative values) and from the predefined registry keys (0x8000000x).
constexpr uintptr_t kHandleStep = 4;
}  // namespace

uintptr_t HandleTable::Insert(std::shared_ptr<KernelObject> object) {
  std::lock_guard lock(mutex_);
  uintptr_t handle = next_;
  next_ += kHandleStep;
  objects_.emplace(handle, std::move(object));
  return handle;
}

bool HandleTable::Remove(uintptr_t handle) {
  std::lock_guard lock(mutex_);
  return objects_.erase(handle) == 1;
}

size_t HandleTable::Count() const {
  std::lock_guard lock(mutex_);
  return objects_.size();
}

std::shared_ptr<KernelObject> HandleTable::Find(uintptr_t handle) const {
  std::lock_guard lock(mutex_);
  auto it = objects_.find(handle);
  return it == objects_.end() ? nullptr : it->second;
}

}  // namespace plat
