/*
 * Gives the job storage group access to its attributes in the settings view, as numbers, narrow
 * text or a wide PIN. The character table is the exception, being looked for in the device view
 * first. UniqueName also writes to the settings although it reads like a getter.
 */
#include "ui/controls/jobstorage/GJobNameFeature.h"

#include "driver/LocalJobStorageKey.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GStringAttribute.h"
#include "model/values/TextConversion.h"
#include "ui/context/GUIContext.h"

GJobNameFeature::GJobNameFeature(GUIContext* context) : GValueFeature(context, attr::kJobRetentionModeChoice) {}

// Covers more than the mode, so that GJobNameWrapper::ShowValue also refreshes when just the PIN
// or a name has changed.
int GJobNameFeature::HasChanged() {
  GAttributeView settings = Context()->SettingsView();
  for (int32_t id : {attr::kJobRetentionModeChoice, attr::kJobStoragePIN, attr::kJobStorageUniqueName,
                     attr::kJobStorageJobName}) {
    if (settings.HasChanged(id) != 0) return 1;
  }
  return 0;
}

void GJobNameFeature::SetNumber(int32_t id, int16_t value) { (void)Context()->SettingsView().SetValue(id, value); }

OLCString GJobNameFeature::Text(int32_t id) const {
  OLCString text;
  (void)Context()->SettingsView().GetString(id, text);
  return text;
}

void GJobNameFeature::SetText(int32_t id, const OLCString& text) {
  (void)Context()->SettingsView().SetString(id, text);
}

OLWString GJobNameFeature::Pin() const {
  OLWString pin;
  (void)Context()->SettingsView().GetWString(attr::kJobStoragePIN, pin);
  return pin;
}

void GJobNameFeature::SetPin(const OLWString& pin) { (void)Context()->SettingsView().SetWString(attr::kJobStoragePIN, pin); }

// Reads the stored number anew on each call and copies it into the settings. Without a driver the
// first id is used.
OLCString GJobNameFeature::UniqueName() {
  GDriver* driver = Context()->UIDriver();
  const OLWString stored =
      driver != nullptr ? driver::StoredJobStorageUniqueId(*driver) : OLWString(driver::kFirstJobStorageUniqueId);
  OLCString narrow;
  (void)WideToNarrow(stored, narrow);
  SetText(attr::kJobStorageUniqueName, narrow);
  return narrow;
}

// The device's table wins over the one in the settings; with neither, the result is nullopt rather
// than an empty table.
std::optional<std::vector<uint8_t>> GJobNameFeature::NamesTable() const {
  const auto* table = dynamic_cast<const GStringAttribute*>(Context()->DeviceView().FindString(attr::kJobNameCoverage));
  if (table == nullptr) {
    table = dynamic_cast<const GStringAttribute*>(Context()->SettingsView().FindString(attr::kJobNameCoverage));
  }
  if (table == nullptr) return std::nullopt;
  const auto* bytes = reinterpret_cast<const uint8_t*>(table->Value().Data());
  // The length sets the end, so zero bytes inside the table are kept.
  return std::vector<uint8_t>(bytes, bytes + table->Value().Length());
}
