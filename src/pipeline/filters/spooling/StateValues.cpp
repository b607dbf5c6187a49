#include "pipeline/filters/spooling/StateValues.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "model/media/GMedia.h"
#include "pipeline/pjl/PJLJobContext.h"

namespace pipeline {

std::optional<int16_t> ValueOf(const MPersistentObject* state, int32_t id) {
  if (state == nullptr) return std::nullopt;
  auto* value = dynamic_cast<GValueAttribute*>(const_cast<MPersistentObject*>(state)->FindById(id));
  if (value == nullptr) return std::nullopt;
  return value->Value();
}

void SetValue(MPersistentObject* state, int32_t id, int16_t value) {
  if (state == nullptr) return;
  if (auto* existing = dynamic_cast<GValueAttribute*>(state->FindById(id))) {
    existing->SetValue(value);
    return;
  }
  state->Add(new GValueAttribute(value, id));
}

std::optional<int32_t> NumberIn(const MPersistentObject* root, int32_t id) {
  if (root == nullptr) return std::nullopt;
  return PJLJobContext::NumberOf(PJLJobContext::Find(const_cast<MPersistentObject*>(root), id));
}

GMedia* MediaOf(const MPersistentObject* state, int32_t id) {
  return state != nullptr ? dynamic_cast<GMedia*>(const_cast<MPersistentObject*>(state)->FindById(id)) : nullptr;
}

OLCString PageMediaType(const MPersistentObject* state) {
  const GMedia* media = MediaOf(state, attr::kPageMedia);
  return media != nullptr ? media->MediaType() : OLCString();
}

}  // namespace pipeline
