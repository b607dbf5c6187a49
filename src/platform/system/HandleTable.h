#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/system/KernelObject.h"

namespace plat {

// Maps opaque handle values to the objects they stand for. Values are never reused,
// so a closed (stale) handle is found missing instead of reaching another object.
class HandleTable {
 public:
  uintptr_t Insert(std::shared_ptr<KernelObject> object);

  // The object of a handle when it exists and is of type T, else null.
  template <class T>
  std::shared_ptr<T> Lookup(uintptr_t handle) const {
    return std::dynamic_pointer_cast<T>(Find(handle));
  }

  // Removes a handle; false when it was not open.
  [[nodiscard]] bool Remove(uintptr_t handle);

  size_t Count() const;

 private:
  std::shared_ptr<KernelObject> Find(uintptr_t handle) const;

  mutable std::mutex mutex_;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects_;
  uintptr_t next_ = 0x1000;
};

template <class H>
H ToHandle(uintptr_t value) {
  return reinterpret_cast<H>(value);
}

template <class H>
uintptr_t HandleValue(H handle) {
  return reinterpret_cast<uintptr_t>(handle);
}

}  // namespace plat
