#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ol/persistence/OLFactoryEntryById.h"

// The create functions a thread's restores have used, by class id. The first object of a
// class asks the factory (under its lock); the next ones are made without it. A create
// function outlives its factory entry, so a class unregistered by another thread during a
// restore is still made safely for the rest of that restore. The list serves the later
// restores that its owner (the thread's restore table) begins while no class is registered
// or unregistered (OLFactoryChangeCount): a restore begun after a change starts with an
// empty list. Unregistered class ids are not remembered.
class OLCreateFunctionCache {
 public:
  OLCreateFunctionCache();

  // Empties the list when the factory changed since the list was begun.
  void BeginRestore();
  // A new object of the class, or null when the class is not registered. Inline for the
  // class used last: restores meet runs of objects of one class.
  [[nodiscard]] OLCollectable* Create(uint16_t classId) {
    if (lastUsed_ < known_.size() && known_[lastUsed_].first == classId) return known_[lastUsed_].second();
    return CreateOther(classId);
  }

 private:
  // Create for a class other than the one used last.
  OLCollectable* CreateOther(uint16_t classId);
  // The function listed for the class, made the one used last; null when none.
  OLCreateFunction Listed(uint16_t classId);
  // Adds a function found to the list and marks it last used (null is not listed).
  OLCreateFunction Remembered(uint16_t classId, OLCreateFunction create);

  // Few classes take part in restores: a short list searched from the class last used
  // beats hashing.
  std::vector<std::pair<uint16_t, OLCreateFunction>> known_;
  size_t lastUsed_ = 0;
  // The factory's change count when the list was begun.
  uint64_t factoryChanges_;
};
