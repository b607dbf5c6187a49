/*
 * Keeps the chosen input accessory by name in the settings and offers the optional input devices
 * with a readable text for each. Choosing a different accessory resets what depended on the old
 * trays: the paper sources, the separate first page, the tray maps and the form assignments.
 * Choosing the same one again leaves all of these alone.
 */
#include "ui/controls/configure/GOptionalSourcesFeature.h"

#include <algorithm>
#include <iterator>

#include "driver/GResourceText.h"
#include "model/attributes/AttributeIds.h"
#include "model/media/GPaperHandlingDevice.h"
#include "model/values/TextConversion.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/configure/ConfigureTrees.h"
#include "ui/controls/forms/GFormToTrayLinkFeature.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr uint16_t kNoSourceText = 11150;
constexpr int16_t kSourcesPrinterSelects = 19;

// Texts of accessories whose display string is empty, by accessory name.
struct SourceNameText {
  const char* name;
  uint16_t stringId;
};
constexpr SourceNameText kSourceNameTexts[] = {
    {"XXXX1", 11192}, {"GALLOMAX 4-BIN", 11180}, {"GALLOMAX 6-BIN", 11181}};

// The text comes from the device's display string if it has one, then from the table by name, and
// last from the device name itself, so a named device is not left without a text.
OLWString SourceTextFor(const GPaperHandlingDevice& device) {
  OLWString text;
  GResourceText(GetResourceModule(), &device.DisplayString()).GetText(text);
  if (text.Length() != 0) return text;
  const OLCString name = device.Name();
  const auto* row = std::find_if(std::begin(kSourceNameTexts), std::end(kSourceNameTexts),
                                 [&](const SourceNameText& entry) { return name == entry.name; });
  // The test for the end of the table must come first, because row may be read only when an entry
  // was found. A string that fails to load also leads to the name.
  if (row == std::end(kSourceNameTexts) || LoadResString(row->stringId, text) == 0) (void)NarrowToWide(name, text);
  return text;
}

}  // namespace

OLCString GOptionalSourcesFeature::CurrentName() const {
  OLCString name;
  (void)Context()->SettingsView().GetString(attr::kOptionalPaperSources, name);
  return name;
}

int GOptionalSourcesFeature::HasChanged() const { return Context()->SettingsView().HasChanged(attr::kOptionalPaperSources); }

void GOptionalSourcesFeature::SetName(const OLCString& name) {
  // Read before the write below, which would otherwise make both names equal and skip the resets.
  const OLCString previous = CurrentName();
  GAttributeView settings = Context()->SettingsView();
  (void)settings.SetString(attr::kOptionalPaperSources, name);
  if (name == previous) return;
  (void)settings.SetValue(attr::kUseDiffFirstPageChoice, 0);
  (void)settings.SetValue(attr::kInputBin, kSourcesPrinterSelects);
  (void)settings.SetValue(attr::kInputBinRest, kSourcesPrinterSelects);
  (void)Context()->ReloadTrayBinMaps();
  // Passed to the call as an argument; nothing here reads it afterwards.
  std::vector<int16_t> installed;
  GFormToTrayLinkFeature(Context()).RemoveUninstalledTrays(installed);
}

std::vector<GOptionalSourcesFeature::Accessory> GOptionalSourcesFeature::OfferedAccessories() {
  std::vector<Accessory> offered;
  OLWString none;
  (void)LoadResString(kNoSourceText, none);
  // The empty name marks the entry for no accessory, and SetName stores it like any other.
  offered.push_back({OLCString(""), none});
  for (GPaperHandlingDevice* device : configure::OptionalAccessories(*Context(), GPaperHandlingDevice::kInputDevice)) {
    offered.push_back({device->Name(), SourceTextFor(*device)});
  }
  return offered;
}
