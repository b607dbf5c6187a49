/*
 * Reads and writes the document's watermark choice and checks it against the pool. Reading can
 * write too: GetSelectedName clears a choice that has no record, so the settings agree with what
 * the list can show. Choose takes the list's own text, turns the none entry into the empty name
 * and leaves the storing to watermark::SelectByName.
 */
#include "ui/controls/watermarks/GWatermarkSelectFeature.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/watermarks/WatermarkRecords.h"

namespace {

constexpr int16_t kNoPages = 2;

std::string UpperName(const OLCString& text) {
  std::string upper(text.Data(), text.Length());
  // toupper is undefined for negative values other than EOF, and a char above 127 may be negative,
  // hence the cast to unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

bool GWatermarkSelectFeature::GetSelectedName(OLCString& name) {
  GAttributeView settings = Context()->SettingsView();
  (void)settings.GetString(attr::kSelectedWatermarkName, name);
  // An empty name counts as found only if the pool has a record without a name; otherwise the
  // result is false.
  if (watermark::Find(Context()->FindWatermarkPool(), name) != nullptr) return true;
  if (GetSettingValue(attr::kWMFirstPageOnly) == kNoPages) (void)settings.SetValue(attr::kWMFirstPageOnly, 0);
  (void)settings.SetValue(attr::kWatermarks, 0);
  name = OLCString("");
  (void)settings.SetString(attr::kSelectedWatermarkName, name);
  return false;
}

std::vector<OLCString> GWatermarkSelectFeature::SortedNames() const {
  std::vector<OLCString> names;
  for (MPersistentObject* record : watermark::Records(Context()->FindWatermarkPool())) {
    OLCString name = watermark::Text(record, attr::kWatermarkName);
    if (name.Length() != 0) names.push_back(name);
  }
  // Names that differ only in case compare equal, and the stable sort leaves them in pool order.
  std::stable_sort(names.begin(), names.end(),
                   [](const OLCString& a, const OLCString& b) { return UpperName(a) < UpperName(b); });
  return names;
}

void GWatermarkSelectFeature::Choose(const OLCString& text) {
  GAttributeView settings = Context()->SettingsView();
  OLCString name = text;
  if (name == watermark::ResourceText(watermark::kNoneText)) {
    name = OLCString("");
    (void)settings.SetValue(attr::kWMFirstPageOnly, kNoPages);
  } else if (GetSettingValue(attr::kWMFirstPageOnly) == kNoPages) {
    (void)settings.SetValue(attr::kWMFirstPageOnly, 0);
  }
  watermark::SelectByName(*Context(), name);
}

bool GWatermarkSelectFeature::PoolChanged() const { return Context()->FindChangeRecord(attr::kWatermarkPool, {}) != 0; }

bool GWatermarkSelectFeature::SelectionChanged() const {
  return Context()->FindChangeRecord(attr::kSelectedWatermarkName, {}) != 0;
}
