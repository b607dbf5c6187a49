/*
 * Both overloads work alike: an attribute of the matching class found under the id gets the new
 * value, otherwise a new attribute is added.
 */
#include "SettingChoices.h"

#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MPersistentObject.h"
#include "ol/strings/OLCString.h"

void SetChoice(MPersistentObject& settings, int32_t id, int16_t value) {
  if (auto* held = dynamic_cast<GValueAttribute*>(settings.FindById(id))) {
    held->SetValue(value);
  } else {
    settings.Add(new GValueAttribute(value, id));
  }
}

void SetChoice(MPersistentObject& settings, int32_t id, std::string_view text) {
  // The view need not end in a null, so its length goes along.
  const OLCString value(text.data(), static_cast<uint32_t>(text.size()));
  if (auto* held = dynamic_cast<GStringAttribute*>(settings.FindById(id))) {
    held->SetValue(value);
  } else {
    settings.Add(new GStringAttribute(value, id));
  }
}
