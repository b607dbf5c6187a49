/*
 * Derives the mopier's availability from the hard disk and memory settings at each call, and can
 * switch it together with collation.
 */
#include "ui/controls/configure/GMopierFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

GMopierFeature::GMopierFeature(GUIContext* context) : GValueFeature(context, attr::kCollationUnit) {}

int16_t GMopierFeature::GetState() {
  // Both conditions must hold: a disk with a memory value of 63 is still disabled, with 64 it is
  // available.
  const bool capable = GetSettingValue(attr::kPrinterHardDisk) == 1 && GetSettingValue(attr::kMemory) >= kMinimumMemory;
  return capable ? kAvailable : kDisabled;
}

void GMopierFeature::SetEnabled(bool enabled) {
  const int16_t value = enabled ? 1 : 0;
  (void)SetValue(value);
  (void)Context()->SettingsView().SetValue(attr::kCollate, value);
}
