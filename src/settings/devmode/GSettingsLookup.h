#pragma once

#include <cstdint>
#include <vector>

class MPersistentObject;

// Walks the lists of a settings or configuration tree (its attributes are found, read and
// set by id through AttributeAccess).
class GSettingsLookup {
 public:
  // The direct children of a node, in order (lent).
  [[nodiscard]] static std::vector<MPersistentObject*> Children(MPersistentObject& node);
  // True when a direct child of the list is a value attribute holding the value.
  [[nodiscard]] static bool ListHolds(MPersistentObject* list, int16_t value);
};
