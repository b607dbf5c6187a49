/*
 * Keeps strings by module handle under one mutex. FindString's pointer is used after the lock is
 * released, which works because strings are only added and a std::map does not move its elements.
 */
#include "platform/modules/ResourceTable.h"

namespace {

uintptr_t KeyOf(HINSTANCE module) { return reinterpret_cast<uintptr_t>(module); }

}  // namespace

namespace plat {

void ResourceTable::AddStrings(HINSTANCE module, const StringTable& strings) {
  std::lock_guard lock(mutex_);
  // Creates the module's entry even for an empty set, after which HasModule answers true.
  modules_[KeyOf(module)].strings.insert(strings.begin(), strings.end());
}

const std::u16string* ResourceTable::FindString(HINSTANCE module, UINT id) const {
  std::lock_guard lock(mutex_);
  auto found = modules_.find(KeyOf(module));
  if (found == modules_.end()) return nullptr;
  auto string = found->second.strings.find(id);
  return string == found->second.strings.end() ? nullptr : &string->second;
}

bool ResourceTable::HasModule(HINSTANCE module) const {
  std::lock_guard lock(mutex_);
  return modules_.contains(KeyOf(module));
}

}  // namespace plat
