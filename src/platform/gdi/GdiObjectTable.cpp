/*
 * Keeps GDI objects alive under numeric handles, with a second map from stock index to handle.
 * Each method here holds one non-recursive mutex while it touches the maps, and Find hands out a
 * shared pointer, so an object in use outlives its removal.
 */
#include "platform/gdi/GdiObjectTable.h"

namespace plat {

uintptr_t GdiObjectTable::Insert(std::shared_ptr<GdiObject> object) {
  std::lock_guard lock(mutex_);
  const uintptr_t handle = next_;
  next_ += 4;
  objects_.emplace(handle, std::move(object));
  return handle;
}

bool GdiObjectTable::Remove(const void* handle) {
  const auto value = reinterpret_cast<uintptr_t>(handle);
  std::lock_guard lock(mutex_);
  for (const auto& [index, stock] : stock_) {
    if (stock == value) return true;
  }
  return objects_.erase(value) != 0;
}

uintptr_t GdiObjectTable::Stock(int index, std::shared_ptr<GdiObject> (*make)(int)) {
  {
    // The lock ends before `make` and Insert run, because Insert takes the same mutex and would
    // deadlock. The final emplace keeps the first handle stored, so threads racing on one index
    // get the same answer.
    std::lock_guard lock(mutex_);
    auto it = stock_.find(index);
    if (it != stock_.end()) return it->second;
  }
  auto object = make(index);
  if (!object) return 0;
  const uintptr_t handle = Insert(std::move(object));
  std::lock_guard lock(mutex_);
  return stock_.emplace(index, handle).first->second;
}

bool GdiObjectTable::IsStock(const void* handle) const {
  const auto value = reinterpret_cast<uintptr_t>(handle);
  std::lock_guard lock(mutex_);
  for (const auto& [index, stock] : stock_) {
    if (stock == value) return true;
  }
  return false;
}

size_t GdiObjectTable::Count() const {
  std::lock_guard lock(mutex_);
  return objects_.size();
}

std::shared_ptr<GdiObject> GdiObjectTable::Find(uintptr_t handle) const {
  std::lock_guard lock(mutex_);
  auto it = objects_.find(handle);
  return it == objects_.end() ? nullptr : it->second;
}

}  // namespace plat
