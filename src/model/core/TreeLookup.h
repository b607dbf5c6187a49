#pragma once
// Lookups in a model tree that may be missing: the driver, the settings and the Windows
// layer look up parts of configuration and settings trees that a model need not hold.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentObject.h"

namespace model {

// The object of the id in the tree (FindById); null when there is no tree.
inline MPersistentObject* FindIn(MPersistentObject* tree, int32_t id) {
  return tree == nullptr ? nullptr : tree->FindById(id);
}

// The children of a list in order, lent; none when there is no list.
inline std::vector<MPersistentObject*> ItemsOf(MPersistentObject* list) {
  std::vector<MPersistentObject*> items;
  if (list == nullptr) return items;
  std::unique_ptr<MCountedPtrIterator> iterator(list->NewIterator());
  while (iterator->Advance()) {
    if (MPersistentObject* item = iterator->Current()) items.push_back(item);
  }
  return items;
}

}  // namespace model
