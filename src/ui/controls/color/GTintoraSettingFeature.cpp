/*
 * Replaces the plain value access of the base class by one byte inside the colour settings
 * attribute, picked by object type and kind. The choice walk is inherited unchanged.
 */
#include "ui/controls/color/GTintoraSettingFeature.h"

#include "model/colour/GTintoraAttribute.h"

GTintoraSettingFeature::GTintoraSettingFeature(GUIContext* context, int32_t compositeId, int32_t valueId,
                                               int32_t choiceListId, int32_t objectType, int32_t kind)
    : GNestedValueFeature(context, compositeId, valueId, choiceListId), objectType_(objectType), kind_(kind) {}

GTintoraAttribute* GTintoraSettingFeature::Settings() const {
  return dynamic_cast<GTintoraAttribute*>(View().FindAttribute(ValueId(), GTintoraAttribute::kClassId));
}

int GTintoraSettingFeature::SetValue(int16_t value) {
  GTintoraAttribute* settings = Settings();
  // The range test protects the cast below: 256 would otherwise be stored as 0.
  if (settings == nullptr || value < 0 || value > 0xFF) return 0;
  uint8_t current = 0;
  // A byte that already holds the value counts as success, and no change is noted.
  if (settings->GetValue(objectType_, kind_, &current) != 0 && current == value) return 1;
  (void)View().NoteChange(*settings, {});
  return settings->SetValue(objectType_, kind_, static_cast<uint8_t>(value)) != 0 ? 1 : 0;
}

int16_t GTintoraSettingFeature::GetValue() {
  const GTintoraAttribute* settings = Settings();
  uint8_t value = 0;
  // Without the attribute the answer is 0, the same as a stored 0.
  if (settings != nullptr) (void)settings->GetValue(objectType_, kind_, &value);
  return value;
}
