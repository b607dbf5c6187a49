#include "pipeline/pjl/PJLJobContext.h"

#include <memory>

#include "model/attributes/GEnumAttribute.h"
#include "model/attributes/GRangeAttribute.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValue32Attribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/values/GSelectionString.h"

MPersistentObject* PJLJobContext::Find(MPersistentObject* root, int32_t id) {
  return root == nullptr ? nullptr : root->FindById(id);
}

std::optional<int32_t> PJLJobContext::NumberOf(const MPersistentObject* object) {
  if (auto* value = dynamic_cast<const GValueAttribute*>(object)) return value->Value();
  if (auto* range = dynamic_cast<const GRangeAttribute*>(object)) return range->Value();
  if (auto* value32 = dynamic_cast<const GValue32Attribute*>(object)) return static_cast<int32_t>(value32->Value());
  if (auto* selection = dynamic_cast<const GSelectionString*>(object)) return selection->Value();
  if (auto* choice = dynamic_cast<const GEnumAttribute*>(object)) return NumberOf(choice->Selected());
  return std::nullopt;
}

std::optional<std::string> PJLJobContext::TextOf(const MPersistentObject* object) {
  const OLCString* text = nullptr;
  if (auto* string = dynamic_cast<const GStringAttribute*>(object)) text = &string->Value();
  if (auto* selection = dynamic_cast<const GSelectionString*>(object)) text = &selection->Text();
  if (auto* choice = dynamic_cast<const GEnumAttribute*>(object)) return TextOf(choice->Selected());
  if (text == nullptr) return std::nullopt;
  return std::string(text->Data(), text->Length());
}

void PJLJobContext::SetNumberOf(MPersistentObject* object, int16_t value) {
  if (auto* number = dynamic_cast<GValueAttribute*>(object)) number->SetValue(value);
  if (auto* range = dynamic_cast<GRangeAttribute*>(object)) range->SetValue(value);
}

std::optional<int32_t> PJLJobContext::Number(int32_t id) const { return NumberOf(Find(jobState, id)); }

std::optional<std::string> PJLJobContext::Text(int32_t id) const { return TextOf(Find(jobState, id)); }

void PJLJobContext::SetNumber(int32_t id, int16_t value) const { SetNumberOf(Find(jobState, id), value); }

std::optional<int32_t> PJLJobContext::ConfigurationNumber(int32_t id) const {
  return NumberOf(Find(configuration, id));
}

void PJLJobContext::SetConfigurationNumber(int32_t id, int16_t value) const {
  SetNumberOf(Find(configuration, id), value);
}

std::optional<std::string> PJLJobContext::MapText(int32_t mapId, int32_t key) const {
  auto* map = dynamic_cast<MAssociationList*>(Find(attributes, mapId));
  if (map == nullptr) return std::nullopt;
  const GValueAttribute lookup(static_cast<int16_t>(key), 0);
  return TextOf(map->ValueOf(&lookup));
}

std::vector<std::string> PJLJobContext::TextList(int32_t id) const {
  std::vector<std::string> texts;
  MPersistentObject* list = Find(jobState, id);
  if (list == nullptr) return texts;
  std::unique_ptr<MCountedPtrIterator> children(list->NewIterator());
  while (children->Advance()) {
    if (std::optional<std::string> text = TextOf(children->Current())) texts.push_back(*text);
  }
  return texts;
}
