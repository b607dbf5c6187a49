/*
 * Looks up an attribute by id in a tree and works on its value through the attribute's concrete
 * type. Reads and writes share one order of checks, value attribute before range attribute, and a
 * null tree counts as a missing id. PutValueOf builds on the plain read and write and falls back
 * to replacing or adding an attribute.
 */
#include "driver/AttributeAccess.h"

#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"

namespace driver {

std::optional<int16_t> ValueOf(MPersistentObject* tree, int32_t id) {
  MPersistentObject* found = tree == nullptr ? nullptr : tree->FindById(id);
  // dynamic_cast of a null pointer gives null, so a missing id falls through both checks to
  // nullopt.
  if (auto* value = dynamic_cast<GValueAttribute*>(found)) return value->Value();
  if (auto* range = dynamic_cast<GRangeAttribute*>(found)) return range->Value();
  return std::nullopt;
}

bool SetValueOf(MPersistentObject* tree, int32_t id, int16_t value) {
  MPersistentObject* found = tree == nullptr ? nullptr : tree->FindById(id);
  if (auto* attribute = dynamic_cast<GValueAttribute*>(found)) {
    attribute->SetValue(value);
    return true;
  }
  if (auto* range = dynamic_cast<GRangeAttribute*>(found)) {
    range->SetValue(value);
    return true;
  }
  // True says only that an attribute took the write; a range may have clamped the value.
  return false;
}

void PutValueOf(MPersistentObject& tree, int32_t id, int16_t value) {
  // The read-back catches clamping: putting 20 into a range of 1 to 10 stores 10, which differs
  // from 20, so the range gives way to a value attribute.
  if (SetValueOf(&tree, id, value) && ValueOf(&tree, id) == value) return;
  const GValueAttribute replacement(value, id);
  if (!tree.ReplaceById(id, &replacement)) tree.Add(replacement.DeepCopy());
}

const OLCString* StringOf(MPersistentObject* tree, int32_t id) {
  auto* text = dynamic_cast<GStringAttribute*>(tree == nullptr ? nullptr : tree->FindById(id));
  return text == nullptr ? nullptr : &text->Value();
}

void CopyValue(MPersistentObject* from, int32_t fromId, MPersistentObject* to, int32_t toId) {
  if (const std::optional<int16_t> value = ValueOf(from, fromId)) (void)SetValueOf(to, toId, *value);
}

}  // namespace driver
