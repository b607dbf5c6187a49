/*
 * Tells the frame layout whether the settings report an installed output accessory.
 */
#include "ui/controls/finishing/GDocumentOptionsBoxFeature.h"

#include "model/attributes/AttributeIds.h"

bool GDocumentOptionsBoxFeature::AccessoryInstalled() const {
  return GetSettingValue(attr::kOutputAccessoryInstalled) == 1;
}
