/*
 * Binds the range feature to the copies value and its limits, and reads availability from a
 * separate setting.
 */
#include "ui/controls/basics/GCopiesFeature.h"

#include "model/attributes/AttributeIds.h"

GCopiesFeature::GCopiesFeature(GUIContext* context) : GRangeFeature(context, attr::kCopies, attr::kCopiesLimits) {}

int16_t GCopiesFeature::GetState() { return GetSettingValue(kStateId); }
