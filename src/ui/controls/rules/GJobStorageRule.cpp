/*
 * Adjusts the job storage settings when the disk or retention availability changes. Disk values
 * other than 0 and 1 change nothing.
 */
#include "ui/controls/rules/GJobStorageRule.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

void GJobStorageRule::Apply(const GChangeList& changes, int force) {
  if (!Touches(changes, force, {attr::kPrinterHardDisk, attr::kJobRetentionAvailable})) return;
  const GAttributeView defaults = Context()->DefaultSettingsView();
  int value = 0;
  const int16_t disk = Setting(attr::kPrinterHardDisk);
  if (disk == 1) {
    (void)defaults.GetValue(attr::kJobRetentionAvailable, &value);
    SetSetting(attr::kJobRetentionAvailable, static_cast<int16_t>(value));
  } else if (disk == 0) {
    // A GetValue result of 0 makes this true whatever the value; otherwise a nonzero default is
    // needed.
    const bool storable = defaults.GetValue(attr::kJobStorageItem519, &value) == 0 || value != 0;
    if (storable) SetSetting(attr::kJobRetentionModeChoice, 0);
  }
}
