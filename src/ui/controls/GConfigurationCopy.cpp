/*
 * Brings the physical settings into line with a device configuration. Copy takes the configuration
 * state across first and goes on only when that state is 2; single values follow, then a walk over
 * the bin pool fills in trays and accessories. The walk relies on Copy having just emptied the two
 * accessory name strings, since an empty name means that no installed device has taken that place
 * yet. Nothing is kept between calls: both composites come from the caller and are changed in
 * place.
 */
#include "ui/controls/GConfigurationCopy.h"

#include <memory>
#include <optional>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/media/GBin.h"
#include "model/media/GPaperHandlingDevice.h"
#include "pipeline/GPeripheral.h"

namespace {

// The configuration state that asks for the configuration to follow the printer.
constexpr int16_t kAutomaticUpdate = 2;
// Both ends belong to the range: bins 4 and 17 are listed, 3 and 18 are not.
constexpr int16_t kFirstAccessoryBin = 4;
constexpr int16_t kLastAccessoryBin = 17;

// Null both for an id that is not there and for an attribute of another type, so callers test a
// single case.
GStringAttribute* StringIn(MPersistentObject& composite, int32_t id) {
  return dynamic_cast<GStringAttribute*>(composite.FindById(id));
}

void SetString(MPersistentObject& composite, int32_t id, const OLCString& text) {
  if (GStringAttribute* attribute = StringIn(composite, id); attribute != nullptr) attribute->SetValue(text);
}

// A missing attribute counts as not empty, so the device walk passes over a place the settings do
// not have.
bool IsEmptyString(MPersistentObject& composite, int32_t id) {
  const GStringAttribute* attribute = StringIn(composite, id);
  return attribute != nullptr && attribute->Value().Length() == 0;
}

// The iterator is owned here and freed after the walk. Advance comes before the first Current, and
// a null iterator is treated as no children.
template <class Each>
void ForEachChild(MPersistentObject& composite, Each each) {
  std::unique_ptr<MCountedPtrIterator> children(composite.NewIterator());
  while (children != nullptr && children->Advance()) each(children->Current());
}

// The output accessory's bins numbered 4 to 17, as names, in place of the list's content.
void ListAccessoryBins(GPaperHandlingDevice& device, MPersistentObject& physical) {
  MPersistentObject* bins = physical.FindById(attr::kOutputBinDevices);
  if (bins == nullptr) return;
  // Emptied only once an installed output accessory is found, so names from an earlier copy do not
  // pile up.
  bins->RemoveAll();
  ForEachChild(device, [&](MPersistentObject* child) {
    const auto* bin = dynamic_cast<const GBin*>(child);
    if (bin == nullptr || bin->BinNumber() < kFirstAccessoryBin || bin->BinNumber() > kLastAccessoryBin) return;
    bins->Add(new GStringAttribute(bin->Name(), 0));
  });
}

}  // namespace

// Goes from the model to its printer, the printer's attributes and the configuration in them; a
// gap at any step ends in null, which Copy accepts.
MPersistentObject* GConfigurationCopy::FindDeviceConfiguration(MPersistentObject* model) {
  auto* printer = dynamic_cast<GPeripheral*>(model != nullptr ? model->FindById(attr::kPrinter) : nullptr);
  MPersistentObject* attributes = printer != nullptr ? printer->GetAttributes() : nullptr;
  return attributes != nullptr ? attributes->FindById(attr::kDeviceConfiguration) : nullptr;
}

uint16_t GConfigurationCopy::Copy(MPersistentObject* configuration, MPersistentObject* settings) {
  MPersistentObject* physical = settings != nullptr ? settings->FindById(attr::kPhysicalSettings) : nullptr;
  if (configuration == nullptr || physical == nullptr) return 0;
  MPersistentObject& d = *configuration;
  MPersistentObject& p = *physical;
  // Copied ahead of the test, so the settings learn the state even when the rest is left alone.
  AttributeAccess::CopyValue(&d, attr::kAutoConfigState, &p, attr::kAutoConfigState);
  // An absent state compares unequal to 2 as well, so it also stops the copy here.
  if (AttributeAccess::Value(&d, attr::kAutoConfigState) != kAutomaticUpdate) return 0;
  AttributeAccess::CopyValue(&d, attr::kDriverWorkSpaceSetting, &p, attr::kDriverWorkSpace);
  AttributeAccess::CopyValue(&d, attr::kInstalledMemory, &p, attr::kMemory);
  AttributeAccess::CopyValue(&d, attr::kDuplexUnitInstalled, &p, attr::kDuplexUnit);
  AttributeAccess::CopyValue(&d, attr::kMopierInstalled, &p, attr::kCollationUnit);
  if (const MPersistentObject* types = d.FindById(attr::kMediaTypeList); types != nullptr && p.FindById(attr::kMediaTypeList)) {
    (void)p.ReplaceById(attr::kMediaTypeList, types);
  }
  // The count becomes a flag: 2 disks give 1, while 0 or a negative number gives 0. Without the
  // attribute the old flag stays.
  if (const std::optional<int16_t> disk = AttributeAccess::Value(&d, attr::kHardDiskInstalled)) {
    (void)AttributeAccess::SetValue(&p, attr::kPrinterHardDisk, *disk > 0 ? 1 : 0);
  }
  // This and the output name below must be emptied before the device walk; a name left from the
  // last copy would make it skip the installed devices.
  SetString(p, attr::kOptionalPaperSources, OLCString(""));
  (void)AttributeAccess::SetValue(&p, attr::kEnvFeeder, 0);
  SetString(p, attr::kAccessoryOutputBins, OLCString(""));
  CopyPaperHandlingDevices(d, p);
  AttributeAccess::CopyValue(&d, attr::kJobRetentionAvailable, &p, attr::kJobRetentionAvailable);
  return 0;
}

void GConfigurationCopy::CopyPaperHandlingDevices(MPersistentObject& configuration, MPersistentObject& physical) {
  MPersistentObject* pool = configuration.FindById(attr::kBinPool);
  if (pool == nullptr) return;
  ForEachChild(*pool, [&](MPersistentObject* child) {
    auto* device = dynamic_cast<GPaperHandlingDevice*>(child);
    if (device == nullptr) return;
    // Built-in devices matter only when they offer a choice of configurations. If several do, the
    // last one in the pool sets the tray value.
    if (device->IsOptional() == 0) {
      if (device->ConfigurationCount() > 1) {
        (void)AttributeAccess::SetValue(&physical, attr::kTray1Installed,
                                        static_cast<int16_t>(device->SelectedConfiguration()));
      }
      return;
    }
    if (device->IsInstalled() == 0) return;
    // The first installed output device with a name takes the place; later ones find the name
    // filled in and are passed over. Input devices follow the same rule below.
    if (device->DeviceType() == GPaperHandlingDevice::kOutputDevice && IsEmptyString(physical, attr::kAccessoryOutputBins)) {
      SetString(physical, attr::kAccessoryOutputBins, device->Name());
      (void)AttributeAccess::SetValue(&physical, attr::kDeviceInstalled,
                                      static_cast<int16_t>(device->SelectedConfiguration()));
      ListAccessoryBins(*device, physical);
    } else if (device->DeviceType() == GPaperHandlingDevice::kInputDevice &&
               IsEmptyString(physical, attr::kOptionalPaperSources)) {
      SetString(physical, attr::kOptionalPaperSources, device->Name());
    }
  });
}
