#include "settings/admin/GDMCWMFontEscapementFeature.h"

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "settings/admin/GDMCLibrary.h"

namespace {

// Angles within one turn either way; 0 is no custom angle.
constexpr int64_t kLargestAngle = 359;

}  // namespace

GDMCWMFontEscapementFeature::GDMCWMFontEscapementFeature(GDMCLibrary& library)
    : GDMCWatermarkPartFeature(library, dmc::kWMFontEscapement, 1, false) {}

std::optional<int16_t> GDMCWMFontEscapementFeature::ValueOfWord(std::u16string_view word) {
  customAngle_.reset();
  const std::optional<int16_t> value = GDMCTableFeature::ValueOfWord(word);
  if (value != kCustom) return value;
  // The angle is read before anything is set: a custom escapement without a usable angle
  // is refused whole, and the watermark keeps the escapement it had.
  GDMCWideBuffer angleWord(kWordCapacity);
  if (!ReadWord(kCustomAnglePath, angleWord)) return std::nullopt;
  const std::optional<int64_t> angle = NumberOfWord(angleWord.Text());
  if (!angle || *angle == 0 || *angle < -kLargestAngle || *angle > kLargestAngle) return std::nullopt;
  customAngle_ = static_cast<int16_t>(*angle);
  return value;
}

int32_t GDMCWMFontEscapementFeature::AfterImport(MPersistentObject* tree, MPersistentObject* changes,
                                                 GValueAttribute&, int32_t result, GDMCWideBuffer&) {
  if (result == 0 || !customAngle_) return result;
  GValueAttribute& custom = EnsureValue(*SelectedWatermark(tree), attr::kWMCustomAngle, 0);
  custom.SetValue(*customAngle_);
  Record(changes, custom, Recording::kCopy);
  return 1;
}

int32_t GDMCWMFontEscapementFeature::AfterExport(MPersistentObject* tree, int16_t value, int32_t result) {
  if (value != kCustom) return result;
  const int16_t angle = AttributeAccess::ValueOr(tree, attr::kWMCustomAngle, 0);
  for (const std::u16string& word : WordOfNumber(angle)) {
    if (Library().DMCSetExport(kCustomAnglePath, word.c_str()) != 0) return 1;
  }
  return 0;
}
