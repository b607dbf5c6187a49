/*
 * Stores the hard disk setting together with the settings that depend on it, and lets job
 * retention be read or written only behind the offer found in the default settings. SetValue
 * writes the dependent settings first and then hands the disk value to the base class. It leaves
 * job retention alone, so a caller that changes the disk has to follow up with SetJobRetention.
 */
#include "ui/controls/configure/GStorageOptionsFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

GStorageOptionsFeature::GStorageOptionsFeature(GUIContext* context) : GValueFeature(context, attr::kPrinterHardDisk) {}

int16_t GStorageOptionsFeature::DefaultSetting(int32_t id) {
  int value = 0;
  (void)Context()->DefaultSettingsView().GetValue(id, &value);
  return static_cast<int16_t>(value);
}

// Exactly 1 counts as an offer; a lookup that writes nothing leaves 0 and so means no.
bool GStorageOptionsFeature::JobStorageOffered() { return DefaultSetting(attr::kJobRetentionAvailable) == 1; }

int16_t GStorageOptionsFeature::JobRetention() { return JobStorageOffered() ? GetSettingValue(attr::kJobRetention) : 0; }

void GStorageOptionsFeature::SetJobRetention(int16_t value) {
  if (JobStorageOffered()) (void)Context()->SettingsView().SetValue(attr::kJobRetention, value);
}

int16_t GStorageOptionsFeature::JobStorageRule() { return DefaultSetting(attr::kJobStorageItem519); }

int16_t GStorageOptionsFeature::Memory() const { return GetSettingValue(attr::kMemory); }

int GStorageOptionsFeature::HasChanged() {
  const GAttributeView settings = Context()->SettingsView();
  return GValueFeature::HasChanged() != 0 || settings.HasChanged(attr::kJobRetentionAvailable) != 0 ||
                 settings.HasChanged(attr::kMemory) != 0
             ? 1
             : 0;
}

// The work space of the configuration items when the printer has both, else the usual.
int16_t GStorageOptionsFeature::WorkSpaceFor(bool disk) {
  const GAttributeView settings = Context()->SettingsView();
  int withDisk = 0;
  int withoutDisk = 0;
  // Both items must be present. With just one of them the two fixed figures apply, so a configured
  // figure is not paired with a fixed one.
  if (settings.GetValue(attr::kConfigItem337, &withDisk) != 0 && settings.GetValue(attr::kConfigItem336, &withoutDisk) != 0) {
    return static_cast<int16_t>(disk ? withDisk : withoutDisk);
  }
  return disk ? kWorkSpaceWithDisk : kWorkSpaceWithoutDisk;
}

// Without configured figures, a value of 1 writes 1157 as the work space and 0 writes 414.
int GStorageOptionsFeature::SetValue(int16_t value) {
  GAttributeView settings = Context()->SettingsView();
  const bool disk = value != 0;
  (void)settings.SetValue(attr::kDriverWorkSpace, WorkSpaceFor(disk));
  int mopierFollowsDisk = 0;
  // Where the item is 1, all three collation settings take the disk's state, 1 or 0; otherwise
  // they keep their values.
  if (settings.GetValue(attr::kConfigItem855, &mopierFollowsDisk) != 0 && mopierFollowsDisk == 1) {
    for (int32_t id : {attr::kCollationUnit, attr::kCollate, attr::kIgnoreCollationChoice}) {
      (void)settings.SetValue(id, disk ? 1 : 0);
    }
  }
  return GValueFeature::SetValue(value);
}
