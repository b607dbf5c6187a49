#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "settings/admin/GDMCWatermarkPartFeature.h"

// The watermark's angle: one of four fixed angles, or Custom with the angle in degrees
// below it.
class GDMCWMFontEscapementFeature final : public GDMCWatermarkPartFeature {
 public:
  explicit GDMCWMFontEscapementFeature(GDMCLibrary& library);

  static constexpr int16_t kCustom = 4;
  static constexpr const char16_t* kCustomAnglePath = u"printing/Watermarks/WMFontEscapement/WMCustomAngle";

 protected:
  // "Custom" counts only with its angle, which is read and checked here.
  std::optional<int16_t> ValueOfWord(std::u16string_view word) override;
  int32_t AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute& attribute, int32_t result,
                      GDMCWideBuffer& buffer) override;
  int32_t AfterExport(MPersistentObject* tree, int16_t value, int32_t result) override;

 private:
  // The angle of the custom escapement being imported, for the one call.
  std::optional<int16_t> customAngle_;
};
