#include "settings/devmode/GSettingsLookup.h"

#include <memory>

#include "model/attributes/GAttributeComposite.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"

namespace {

template <class T>
T* Find(MPersistentObject* tree, int32_t id) {
  return tree == nullptr ? nullptr : dynamic_cast<T*>(tree->FindById(id));
}

}  // namespace

GValueAttribute* GSettingsLookup::Value(MPersistentObject* tree, int32_t id) { return Find<GValueAttribute>(tree, id); }

std::optional<int16_t> GSettingsLookup::ValueOf(MPersistentObject* tree, int32_t id) {
  const GValueAttribute* value = Value(tree, id);
  if (value == nullptr) return std::nullopt;
  return value->Value();
}

int16_t GSettingsLookup::ValueOr(MPersistentObject* tree, int32_t id, int16_t otherwise) {
  return ValueOf(tree, id).value_or(otherwise);
}

bool GSettingsLookup::SetValue(MPersistentObject* tree, int32_t id, int16_t value) {
  GValueAttribute* attribute = Value(tree, id);
  if (attribute == nullptr) return false;
  attribute->SetValue(value);
  return true;
}

void GSettingsLookup::SetOrAddValue(GAttributeComposite& tree, int32_t id, int16_t value) {
  if (!SetValue(&tree, id, value)) tree.Add(new GValueAttribute(value, id));
}

GStringAttribute* GSettingsLookup::String(MPersistentObject* tree, int32_t id) { return Find<GStringAttribute>(tree, id); }

GRangeAttribute* GSettingsLookup::Range(MPersistentObject* tree, int32_t id) { return Find<GRangeAttribute>(tree, id); }

std::vector<MPersistentObject*> GSettingsLookup::Children(MPersistentObject& node) {
  std::vector<MPersistentObject*> children;
  std::unique_ptr<MCountedPtrIterator> it(node.NewIterator());
  while (it && it->Advance()) {
    if (MPersistentObject* child = it->Current()) children.push_back(child);
  }
  return children;
}

bool GSettingsLookup::ListHolds(MPersistentObject* list, int16_t value) {
  if (list == nullptr) return false;
  for (MPersistentObject* child : Children(*list)) {
    if (const auto* entry = dynamic_cast<const GValueAttribute*>(child); entry && entry->Value() == value) return true;
  }
  return false;
}
