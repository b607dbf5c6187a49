/*
 * Looks up settings by id for the header writer, each lookup going to one of three sources: the
 * job state, the printer configuration or the writer's attribute set. An absent setting comes back
 * as an empty optional, false or an empty list, so callers can leave its line out.
 */
#include "pipeline/pjl/PJLJobContext.h"

#include <memory>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MAssociationList.h"
#include "model/core/MCountedPtrIterator.h"

std::optional<int32_t> PJLJobContext::Number(int32_t id) const { return AttributeAccess::Number(jobState, id); }

bool PJLJobContext::Has(int32_t id) const { return AttributeAccess::Find<MPersistentObject>(jobState, id) != nullptr; }

std::optional<std::string> PJLJobContext::Text(int32_t id) const { return AttributeAccess::Text(jobState, id); }

void PJLJobContext::SetNumber(int32_t id, int16_t value) const { (void)AttributeAccess::SetValue(jobState, id, value); }

std::optional<int32_t> PJLJobContext::ConfigurationNumber(int32_t id) const {
  return AttributeAccess::Number(configuration, id);
}

void PJLJobContext::SetConfigurationNumber(int32_t id, int16_t value) const {
  (void)AttributeAccess::SetValue(configuration, id, value);
}

std::optional<std::string> PJLJobContext::MapText(int32_t mapId, int32_t key) const {
  auto* map = AttributeAccess::Find<MAssociationList>(attributes, mapId);
  if (map == nullptr) return std::nullopt;
  // The map is searched with an attribute object, so the number is wrapped in one. It is narrowed
  // to 16 signed bits first: 0xFFFF is looked up as -1.
  const GValueAttribute lookup(static_cast<int16_t>(key), 0);
  return AttributeAccess::TextOf(map->ValueOf(&lookup));
}

std::vector<std::string> PJLJobContext::TextList(int32_t id) const {
  std::vector<std::string> texts;
  MPersistentObject* list = AttributeAccess::Find<MPersistentObject>(jobState, id);
  if (list == nullptr) return texts;
  std::unique_ptr<MCountedPtrIterator> children(list->NewIterator());
  while (children->Advance()) {
    // A child that holds no text is skipped, so the list can be shorter than the setting's
    // children.
    if (std::optional<std::string> text = AttributeAccess::TextOf(children->Current())) texts.push_back(*text);
  }
  return texts;
}
