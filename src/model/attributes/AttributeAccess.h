#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/core/MPersistentObject.h"
#include "ol/strings/OLCString.h"

// The one way to read and change a setting held by an attribute of a tree (a settings or
// configuration tree, a command's state, a writer's attribute set). A setting is found by
// its id, depth first, the first match winning; a null tree holds nothing. Every reader
// checks the kind of the attribute it finds and answers nothing for another kind:
//   Value   the 16-bit setting of a value or a range attribute (a range holds its current
//           value), the kind the settings are stored as;
//   Number  any attribute that holds a number: a value, a range, a 32-bit value, a
//           selection, or the selected entry of a choice (an enumeration);
//   Text    a string attribute, a selection's text, or the selected entry's text;
//   String  a string attribute's own string;
//   Selected the selected entry of a choice (an enumeration).
//   Find    the attribute itself, when it is of the kind asked for (to change it in place).
// The setters change a value or a range attribute only (a range clamps into its limits).
class AttributeAccess {
 public:
  [[nodiscard]] static std::optional<int16_t> Value(const MPersistentObject* tree, int32_t id);
  [[nodiscard]] static int16_t ValueOr(const MPersistentObject* tree, int32_t id, int16_t otherwise);
  [[nodiscard]] static std::optional<int32_t> Number(const MPersistentObject* tree, int32_t id);
  [[nodiscard]] static std::optional<std::string> Text(const MPersistentObject* tree, int32_t id);
  // Null when the tree holds no string attribute of the id.
  [[nodiscard]] static const OLCString* String(const MPersistentObject* tree, int32_t id);
  // Null when the tree holds no choice of the id or the choice has no entry selected.
  [[nodiscard]] static MPersistentObject* Selected(MPersistentObject* tree, int32_t id);

  template <class Kind>
  [[nodiscard]] static Kind* Find(MPersistentObject* tree, int32_t id) {
    return dynamic_cast<Kind*>(Found(tree, id));
  }
  template <class Kind>
  [[nodiscard]] static const Kind* Find(const MPersistentObject* tree, int32_t id) {
    return dynamic_cast<const Kind*>(Found(tree, id));
  }

  // The same readings of an attribute already found (null answers nothing).
  [[nodiscard]] static std::optional<int32_t> NumberOf(const MPersistentObject* attribute);
  [[nodiscard]] static std::optional<std::string> TextOf(const MPersistentObject* attribute);

  // False when the attribute is not a value or a range attribute.
  static bool SetValueOf(MPersistentObject* attribute, int16_t value);
  // False when the tree has no value or range attribute of the id.
  static bool SetValue(MPersistentObject* tree, int32_t id, int16_t value);
  // Sets the value or range attribute of the id, adding a value attribute to the tree's
  // top when the tree has neither (a null tree is left alone).
  static void SetOrAddValue(MPersistentObject* tree, int32_t id, int16_t value);
  // Makes the id read as `value`: the attribute found is set when it can hold the value;
  // one of another kind (a string, a range that leaves the value out) is replaced by a
  // value attribute, and one is added to the tree's top when the id is missing.
  static void PutValue(MPersistentObject& tree, int32_t id, int16_t value);
  // The id's value copied from one tree into the other, when both hold it.
  static void CopyValue(MPersistentObject* from, int32_t fromId, MPersistentObject* to, int32_t toId);

 private:
  // The first attribute of the id under the tree, whatever its kind; null for a null tree.
  static MPersistentObject* Found(MPersistentObject* tree, int32_t id);
  static const MPersistentObject* Found(const MPersistentObject* tree, int32_t id);
};
