#pragma once
// Walks of a settings tree shared by the codec's writer, reader and template.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentObject.h"

namespace settings_tree {

// The direct children in order, lent.
inline std::vector<MPersistentObject*> ChildrenOf(MPersistentObject& node) {
  std::vector<MPersistentObject*> children;
  std::unique_ptr<MCountedPtrIterator> it(node.NewIterator());
  while (it && it->Advance()) {
    if (MPersistentObject* child = it->Current()) children.push_back(child);
  }
  return children;
}

// The first node with the id below the parent, depth first in pre-order; null when none.
inline MPersistentObject* FindInSubtree(MPersistentObject& parent, int32_t id) {
  for (MPersistentObject* child : ChildrenOf(parent)) {
    if (child->Id() == id) return child;
    if (MPersistentObject* found = FindInSubtree(*child, id)) return found;
  }
  return nullptr;
}

}  // namespace settings_tree
