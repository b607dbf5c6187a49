/*
 * Copies a node's direct children into a vector and searches such a vector for a value; deeper
 * levels are not visited.
 */
#include "settings/devmode/GSettingsLookup.h"

#include <memory>

#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"

std::vector<MPersistentObject*> GSettingsLookup::Children(MPersistentObject& node) {
  std::vector<MPersistentObject*> children;
  std::unique_ptr<MCountedPtrIterator> it(node.NewIterator());
  // A node that gives no iterator yields an empty list.
  while (it && it->Advance()) {
    if (MPersistentObject* child = it->Current()) children.push_back(child);
  }
  return children;
}

bool GSettingsLookup::ListHolds(MPersistentObject* list, int16_t value) {
  if (list == nullptr) return false;
  for (MPersistentObject* child : Children(*list)) {
    // Children of other types fail the cast and are skipped without ending the search.
    if (const auto* entry = dynamic_cast<const GValueAttribute*>(child); entry && entry->Value() == value) return true;
  }
  return false;
}
