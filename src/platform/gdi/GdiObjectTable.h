#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/GdiObject.h"

namespace plat {

// The GDI objects of the simulated machine (an area of the world): device contexts,
// bitmaps, pens, brushes, fonts and regions, each owned here and reached by a handle
// value that is never reused, so a deleted (stale) handle is found missing. Stock
// objects are made on first use and never deleted.
class GdiObjectTable {
 public:
  uintptr_t Insert(std::shared_ptr<GdiObject> object);

  // The object of a handle when it exists and is of type T, else null.
  template <class T>
  std::shared_ptr<T> Lookup(const void* handle) const {
    return std::dynamic_pointer_cast<T>(Find(reinterpret_cast<uintptr_t>(handle)));
  }

  // Removes a handle; false when it was not open. Stock objects stay and answer true.
  bool Remove(const void* handle);

  // The handle of a stock object, made by `make` the first time it is asked for.
  uintptr_t Stock(int index, std::shared_ptr<GdiObject> (*make)(int));
  bool IsStock(const void* handle) const;

  size_t Count() const;

 private:
  std::shared_ptr<GdiObject> Find(uintptr_t handle) const;

  mutable std::mutex mutex_;
  std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects_;
  std::unordered_map<int, uintptr_t> stock_;
  uintptr_t next_ = 0x40000;
};

}  // namespace plat
