#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/WinTypes.h"

namespace plat {

// Strings registered in process, by module handle, for modules that have no file to
// carry resources of their own (modules registered in process by a test); LoadStringW
// reads a module's own string tables first. A registered string keeps its place for the
// life of the world, so that a pointer to it stays valid.
class ResourceTable {
 public:
  using StringTable = std::map<UINT, std::u16string>;

  // Adds the strings to the module's table; an id the module already has keeps its
  // string.
  void AddStrings(HINSTANCE module, const StringTable& strings);
  // The module's string of that id; null when the module or the id has none.
  const std::u16string* FindString(HINSTANCE module, UINT id) const;
  // Whether any resources were registered for the module.
  bool HasModule(HINSTANCE module) const;

 private:
  struct ModuleResources {
    StringTable strings;
  };

  mutable std::mutex mutex_;
  std::map<uintptr_t, ModuleResources> modules_;
};

}  // namespace plat
