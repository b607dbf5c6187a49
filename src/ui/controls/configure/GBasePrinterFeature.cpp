/*
 * Stores the chosen base printer and carries its preset over to the installed options in the
 * settings. Both the preset search and the drop-down's list walk the device's bundle list, where
 * an entry is known by its bundle value. SetValue works in a fixed order: the value, the preset,
 * then the tray and bin maps.
 */
#include "ui/controls/configure/GBasePrinterFeature.h"

#include <algorithm>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/attributes/GValueAttribute.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/configure/ConfigureTrees.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr int32_t kFirstBasePrinterData = 8000;
constexpr int32_t kLastBasePrinterData = 8003;

// The installed options a base printer's preset may hold.
constexpr int32_t kBasePrinterPresetIds[] = {attr::kMemory,        attr::kPrinterHardDisk, attr::kDuplexUnit,
                                     attr::kConfigItem336, attr::kConfigItem337,   attr::kDriverWorkSpace,
                                     attr::kCollationUnit, attr::kJobRetention};

const GValueAttribute* BundleValueOf(MPersistentObject& entry) {
  return dynamic_cast<const GValueAttribute*>(entry.FindById(attr::kBundles));
}

}  // namespace

GBasePrinterFeature::GBasePrinterFeature(GUIContext* context) : GValueFeature(context, attr::kBundles) {}

int GBasePrinterFeature::SetValue(int16_t value) {
  const int written = GValueFeature::SetValue(value);
  // Must come before the reload, because the maps are rebuilt from the installed options written
  // here.
  ApplyPreset(value);
  (void)Context()->ReloadTrayBinMaps();
  return written;
}

void GBasePrinterFeature::ApplyPreset(int16_t value) {
  MPersistentObject* preset = nullptr;
  configure::ForEachChildOf<MPersistentObject>(
      Context()->DeviceView().FindComposite(attr::kBundleList), [&](MPersistentObject& entry) {
        const GValueAttribute* bundle = BundleValueOf(entry);
        // The first entry with this value wins; later duplicates are passed over.
        if (preset == nullptr && bundle != nullptr && bundle->Value() == value) preset = &entry;
      });
  // A value without an entry in the bundle list leaves the installed options as they are, though
  // SetValue has already stored it.
  if (preset == nullptr) return;
  GAttributeView settings = Context()->SettingsView();
  for (int32_t id : kBasePrinterPresetIds) {
    // An option the preset does not hold keeps its present setting rather than being cleared.
    if (const auto* option = dynamic_cast<const GValueAttribute*>(preset->FindById(id))) {
      (void)settings.SetValue(id, option->Value());
    }
  }
  // The optional paper sources are a string, so they cannot go through the value loop above.
  if (const auto* sources = dynamic_cast<const GStringAttribute*>(preset->FindById(attr::kOptionalPaperSources))) {
    (void)settings.SetString(attr::kOptionalPaperSources, sources->Value());
  }
}

std::vector<GBasePrinterFeature::Item> GBasePrinterFeature::ListBasePrinters() {
  std::vector<Item> items;
  configure::ForEachChildOf<MPersistentObject>(
      Context()->DeviceView().FindComposite(attr::kBundleList), [&](MPersistentObject& entry) {
        const GValueAttribute* bundle = BundleValueOf(entry);
        OLWString name;
        // Entries without a bundle value or a name are left out and use up no number.
        if (bundle == nullptr || LoadResString(static_cast<uint16_t>(bundle->Value()), name) == 0) return;
        // Counts the items already listed: the first gets 8000, the third 8002, the fourth 8003,
        // and a fifth would be 8004 but is held at 8003.
        const int32_t data =
            std::min<int32_t>(kFirstBasePrinterData + static_cast<int32_t>(items.size()), kLastBasePrinterData);
        items.push_back({name, data});
      });
  return items;
}
