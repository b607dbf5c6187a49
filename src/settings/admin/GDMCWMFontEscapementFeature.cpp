#include "settings/admin/GDMCWMFontEscapementFeature.h"

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/admin/GDMCLibrary.h"
#include "settings/devmode/GSettingsLookup.h"

namespace {

// Angles within one turn either way; 0 is no custom angle.
constexpr int64_t kLargestAngle = 359;

}  // namespace

GDMCWMFontEscapementFeature::GDMCWMFontEscapementFeature(GDMCLibrary& library)
    : GDMCWatermarkPartFeature(library, dmc::kWMFontEscapement, 1, false) {}

int32_t GDMCWMFontEscapementFeature::AfterImport(MPersistentObject* tree, MPersistentObject* changes,
                                                 GValueAttribute& attribute, int32_t result, GDMCWideBuffer& buffer) {
  if (result == 0 || attribute.Value() != kCustom) return result;
  if (!ReadWord(kCustomAnglePath, buffer)) return 0;
  const std::optional<int64_t> angle = NumberOfWord(buffer.Text());
  if (!angle || *angle == 0 || *angle < -kLargestAngle || *angle > kLargestAngle) return 0;
  GValueAttribute& custom = EnsureValue(*SelectedWatermark(tree), attr::kWMCustomAngle, 0);
  custom.SetValue(static_cast<int16_t>(*angle));
  Record(changes, custom, Recording::kCopy);
  return 1;
}

int32_t GDMCWMFontEscapementFeature::AfterExport(MPersistentObject* tree, int16_t value, int32_t result) {
  if (value != kCustom) return result;
  const int16_t angle = GSettingsLookup::ValueOr(tree, attr::kWMCustomAngle, 0);
  for (const std::u16string& word : WordOfNumber(angle)) {
    if (Library().DMCSetExport(kCustomAnglePath, word.c_str()) != 0) return 1;
  }
  return 0;
}
