/*
 * Finds an attribute by id, tests its kind with dynamic casts and then reads or writes it. The
 * readers and setters that take a tree and an id pass through Found, and those ending in Of work
 * on an attribute already at hand. A null tree, a missing id and an unfitting kind all end in the
 * same empty or false answer, because a dynamic cast of null is null.
 */
#include "model/attributes/AttributeAccess.h"

#include "model/attributes/GEnumAttribute.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValue32Attribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "model/values/GSelectionString.h"

MPersistentObject* AttributeAccess::Found(MPersistentObject* tree, int32_t id) {
  return tree == nullptr ? nullptr : tree->FindById(id);
}

// Finding changes nothing in the tree.
const MPersistentObject* AttributeAccess::Found(const MPersistentObject* tree, int32_t id) {
  // The cast selects the non-const overload; without it this method would call itself without end.
  return Found(const_cast<MPersistentObject*>(tree), id);
}

std::optional<int16_t> AttributeAccess::Value(const MPersistentObject* tree, int32_t id) {
  const MPersistentObject* found = Found(tree, id);
  if (auto* value = dynamic_cast<const GValueAttribute*>(found)) return value->Value();
  if (auto* range = dynamic_cast<const GRangeAttribute*>(found)) return range->Value();
  return std::nullopt;
}

int16_t AttributeAccess::ValueOr(const MPersistentObject* tree, int32_t id, int16_t otherwise) {
  return Value(tree, id).value_or(otherwise);
}

std::optional<int32_t> AttributeAccess::Number(const MPersistentObject* tree, int32_t id) {
  return NumberOf(Found(tree, id));
}

std::optional<std::string> AttributeAccess::Text(const MPersistentObject* tree, int32_t id) {
  return TextOf(Found(tree, id));
}

const OLCString* AttributeAccess::String(const MPersistentObject* tree, int32_t id) {
  auto* text = dynamic_cast<const GStringAttribute*>(Found(tree, id));
  // Points at the attribute's own string, not a copy, so it must not be used after the attribute
  // is gone.
  return text == nullptr ? nullptr : &text->Value();
}

MPersistentObject* AttributeAccess::Selected(MPersistentObject* tree, int32_t id) {
  auto* choice = dynamic_cast<GEnumAttribute*>(Found(tree, id));
  return choice == nullptr ? nullptr : choice->Selected();
}

std::optional<int32_t> AttributeAccess::NumberOf(const MPersistentObject* attribute) {
  if (auto* value = dynamic_cast<const GValueAttribute*>(attribute)) return value->Value();
  if (auto* range = dynamic_cast<const GRangeAttribute*>(attribute)) return range->Value();
  if (auto* value32 = dynamic_cast<const GValue32Attribute*>(attribute)) return static_cast<int32_t>(value32->Value());
  if (auto* selection = dynamic_cast<const GSelectionString*>(attribute)) return selection->Value();
  // Asks again with the selected entry, which may be a choice itself; with nothing selected the
  // recursive call gets null and answers nothing.
  if (auto* choice = dynamic_cast<const GEnumAttribute*>(attribute)) return NumberOf(choice->Selected());
  return std::nullopt;
}

std::optional<std::string> AttributeAccess::TextOf(const MPersistentObject* attribute) {
  const OLCString* text = nullptr;
  if (auto* string = dynamic_cast<const GStringAttribute*>(attribute)) text = &string->Value();
  if (auto* selection = dynamic_cast<const GSelectionString*>(attribute)) text = &selection->Text();
  if (auto* choice = dynamic_cast<const GEnumAttribute*>(attribute)) return TextOf(choice->Selected());
  if (text == nullptr) return std::nullopt;
  // Copies by length, so the result doesn't depend on a terminator and outlives the attribute.
  return std::string(text->Data(), text->Length());
}

bool AttributeAccess::SetValue(MPersistentObject* tree, int32_t id, int16_t value) {
  return SetValueOf(Found(tree, id), value);
}

bool AttributeAccess::SetValueOf(MPersistentObject* attribute, int16_t value) {
  if (auto* number = dynamic_cast<GValueAttribute*>(attribute)) {
    number->SetValue(value);
    return true;
  }
  if (auto* range = dynamic_cast<GRangeAttribute*>(attribute)) {
    range->SetValue(value);
    // True means that the kind fits, not that the value was stored as given, since a range clamps
    // it.
    return true;
  }
  return false;
}

void AttributeAccess::SetOrAddValue(MPersistentObject* tree, int32_t id, int16_t value) {
  if (tree != nullptr && !SetValue(tree, id, value)) tree->Add(new GValueAttribute(value, id));
}

void AttributeAccess::PutValue(MPersistentObject& tree, int32_t id, int16_t value) {
  // Reads the value back to catch clamping: a range of 0 to 10 given 20 accepts the call but then
  // reads 10, so it goes on to be replaced.
  if (SetValue(&tree, id, value) && Value(&tree, id) == value) return;
  const GValueAttribute replacement(value, id);
  // The tree gets a deep copy to add because the replacement is a local object that ends with this
  // call.
  if (!tree.ReplaceById(id, &replacement)) tree.Add(replacement.DeepCopy());
}

void AttributeAccess::CopyValue(MPersistentObject* from, int32_t fromId, MPersistentObject* to, int32_t toId) {
  // When the source has no such value the target is left untouched, and a target that is a range
  // clamps what it receives.
  if (const std::optional<int16_t> value = Value(from, fromId)) (void)SetValue(to, toId, *value);
}
