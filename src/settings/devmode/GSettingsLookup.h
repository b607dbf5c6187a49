#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GAttributeComposite;
class GRangeAttribute;
class GStringAttribute;
class GValueAttribute;
class MPersistentObject;

// Finds and changes the attributes of a settings or configuration tree by id. A search
// walks the whole tree depth first and the first match wins; a null tree finds nothing.
class GSettingsLookup {
 public:
  [[nodiscard]] static GValueAttribute* Value(MPersistentObject* tree, int32_t id);
  [[nodiscard]] static std::optional<int16_t> ValueOf(MPersistentObject* tree, int32_t id);
  // The value, or `otherwise` when the tree lacks it.
  [[nodiscard]] static int16_t ValueOr(MPersistentObject* tree, int32_t id, int16_t otherwise);
  // Sets the value when the tree holds it; false when it does not.
  static bool SetValue(MPersistentObject* tree, int32_t id, int16_t value);
  // Sets the value, adding it to the top of the tree when it is missing.
  static void SetOrAddValue(GAttributeComposite& tree, int32_t id, int16_t value);
  [[nodiscard]] static GStringAttribute* String(MPersistentObject* tree, int32_t id);
  [[nodiscard]] static GRangeAttribute* Range(MPersistentObject* tree, int32_t id);
  // The direct children of a node, in order (lent).
  [[nodiscard]] static std::vector<MPersistentObject*> Children(MPersistentObject& node);
  // True when a direct child of the list is a value attribute holding the value.
  [[nodiscard]] static bool ListHolds(MPersistentObject* list, int16_t value);
};
