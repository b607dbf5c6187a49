/*
 * Keeps the chosen output accessory by name and its mode by number, both in the settings, and
 * looks the accessory up again whenever it is needed. A change of accessory or mode is written
 * first, then the dependent settings are brought into line, and the tray and bin maps are reloaded
 * last. The lists offered to the user are built on request from the optional output devices and
 * from the configurations of the current accessory.
 */
#include "ui/controls/configure/GOptionalDestinationsFeature.h"

#include "driver/GResourceText.h"
#include "model/attributes/AttributeIds.h"
#include "model/media/GPaperHandlingDevice.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/configure/ConfigureTrees.h"
#include "ui/utilities/ResourceModule.h"
#include "ui/wrappers/FeatureStringIds.h"

namespace {

constexpr uint16_t kNoDestinationText = 11150;
constexpr int16_t kDestinationTopBin = 1;

OLWString DestinationTextFor(const GPaperHandlingDevice& device) {
  OLWString text;
  GResourceText(GetResourceModule(), &device.DisplayString()).GetText(text);
  // A device without a display string is shown with the same text as the entry for no accessory.
  if (text.Length() == 0) (void)LoadResString(kNoDestinationText, text);
  return text;
}

}  // namespace

OLCString GOptionalDestinationsFeature::CurrentName() const {
  OLCString name;
  (void)Context()->SettingsView().GetString(attr::kAccessoryOutputBins, name);
  return name;
}

// Without an accessory there is no mode, whatever the settings keep for the next one.
int16_t GOptionalDestinationsFeature::CurrentMode() const {
  return CurrentAccessory() != nullptr ? GetSettingValue(attr::kDeviceInstalled) : int16_t{0};
}

int16_t GOptionalDestinationsFeature::AutoConfigState() const { return configure::AutoConfigState(*Context()); }

int GOptionalDestinationsFeature::HasChanged() const {
  const GAttributeView settings = Context()->SettingsView();
  return settings.HasChanged(attr::kAccessoryOutputBins) != 0 || settings.HasChanged(attr::kDeviceInstalled) != 0 ? 1 : 0;
}

// The result is null for an empty name, so callers test it before use.
GPaperHandlingDevice* GOptionalDestinationsFeature::CurrentAccessory() const {
  const OLCString name = CurrentName();
  return name.Length() == 0 ? nullptr : configure::FindAccessory(*Context(), name);
}

void GOptionalDestinationsFeature::SetAccessoryName(const OLCString& name) {
  // The old name must be read before the new one is written, or the comparison below would find no
  // difference. CurrentAccessory, called after the write, already looks up the new name.
  const OLCString previous = CurrentName();
  GAttributeView settings = Context()->SettingsView();
  (void)settings.SetString(attr::kAccessoryOutputBins, name);
  // The operation mode belongs to an accessory: without one the stored mode stays, so that
  // showing the page changes none of the printer's options.
  if (const GPaperHandlingDevice* accessory = CurrentAccessory()) {
    (void)settings.SetValue(attr::kDeviceInstalled, static_cast<int16_t>(accessory->SelectedConfiguration()));
  }
  // Writing the same name again still refreshes the mode and reloads the maps, but it keeps the
  // output bin, the stapling and the bin list.
  if (!(name == previous)) {
    (void)settings.SetValue(attr::kOutputBin, kDestinationTopBin);
    (void)settings.SetValue(attr::kStaplerChoice, 0);
    EmptyOutputBinList();
  }
  (void)Context()->ReloadTrayBinMaps();
}

void GOptionalDestinationsFeature::EmptyOutputBinList() {
  (void)configure::EditSettingsComposite(*Context(), attr::kOutputBinDevices, [](MPersistentObject& bins) {
    // The callback returns true only when it has removed something.
    if (bins.Count() == 0) return false;
    bins.RemoveAll();
    return true;
  });
}

void GOptionalDestinationsFeature::SetMode(int16_t mode) {
  // Without an accessory HasConfiguration is false for every number, so the call then changes
  // nothing.
  if (!HasConfiguration(mode)) return;
  GAttributeView settings = Context()->SettingsView();
  // The comparison has to come before the mode is written, because CurrentMode reads that same
  // setting. Choosing the present mode again keeps the output bin.
  if (mode != CurrentMode()) (void)settings.SetValue(attr::kOutputBin, kDestinationTopBin);
  (void)settings.SetValue(attr::kDeviceInstalled, mode);
  (void)Context()->ReloadTrayBinMaps();
}

std::vector<GOptionalDestinationsFeature::Accessory> GOptionalDestinationsFeature::OfferedAccessories() {
  std::vector<Accessory> offered;
  OLWString none;
  (void)LoadResString(kNoDestinationText, none);
  // The entry for no accessory comes first, and its empty name is what SetAccessoryName takes to
  // remove one.
  offered.push_back({OLCString(""), none});
  for (GPaperHandlingDevice* device : configure::OptionalAccessories(*Context(), GPaperHandlingDevice::kOutputDevice)) {
    offered.push_back({device->Name(), DestinationTextFor(*device)});
  }
  return offered;
}

std::vector<int16_t> GOptionalDestinationsFeature::ConfigurationNumbers() {
  const GPaperHandlingDevice* accessory = CurrentAccessory();
  // The single 0 matches what CurrentMode returns without an accessory.
  if (accessory == nullptr) return {0};
  std::vector<uint16_t> numbers;
  accessory->ListConfigurationNumbers(numbers);
  return std::vector<int16_t>(numbers.begin(), numbers.end());
}

uint32_t GOptionalDestinationsFeature::ConfigurationCount() {
  const GPaperHandlingDevice* accessory = CurrentAccessory();
  return accessory != nullptr ? accessory->ConfigurationCount() : 0;
}

bool GOptionalDestinationsFeature::HasConfiguration(int16_t number) {
  const GPaperHandlingDevice* accessory = CurrentAccessory();
  return accessory != nullptr && accessory->HasConfiguration(static_cast<uint16_t>(number));
}

std::vector<GOptionalDestinationsFeature::Mode> GOptionalDestinationsFeature::OfferedModes() {
  std::vector<Mode> modes;
  for (int16_t number : ConfigurationNumbers()) {
    const uint16_t stringId = ui::OptionalDestinationStringId(number);
    OLWString text;
    // A configuration with no text is left out, so this list can be shorter than
    // ConfigurationCount: three configurations of which one has no text give two modes.
    if (stringId == ui::kNoStringId || LoadResString(stringId, text) == 0) continue;
    modes.push_back({number, text});
  }
  return modes;
}
