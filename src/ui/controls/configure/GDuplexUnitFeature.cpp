/*
 * Stores the duplexing unit and, when 0 is written while manual duplex is 0, clears the duplex
 * setting too; the caller gets the result of the first write only.
 */
#include "ui/controls/configure/GDuplexUnitFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

GDuplexUnitFeature::GDuplexUnitFeature(GUIContext* context) : GValueFeature(context, attr::kDuplexUnit) {}

int GDuplexUnitFeature::SetValue(int16_t value) {
  const int written = GValueFeature::SetValue(value);
  if (value == 0 && GetSettingValue(attr::kManualDuplex) == 0) {
    (void)Context()->SettingsView().SetValue(attr::kDuplex, 0);
  }
  return written;
}
