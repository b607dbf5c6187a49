/*
 * Supplies the scale percentage, its state and its change test. The choices come from the
 * settings, while paper dimensions come from the device as media for the current orientation and
 * resolution. FitPercentage works its figure out on each call without storing it, so the user's
 * own scale survives while fitting is on.
 */
#include "ui/controls/effects/GScalePercentFeature.h"

#include <algorithm>

#include "model/attributes/AttributeIds.h"
#include "model/media/GMedia.h"
#include "ui/context/GUIContext.h"

namespace {

constexpr int16_t kActualSize = 100;

}  // namespace

GScalePercentFeature::GScalePercentFeature(GUIContext* context)
    : GRangeFeature(context, attr::kScaleChoice, attr::kScaleLimits) {}

int16_t GScalePercentFeature::GetState() {
  if (Context()->SettingsView().FindValue(attr::kScaleChoice) == nullptr) return kDisabled;
  return GetSettingValue(kStateId);
}

int GScalePercentFeature::HasChanged() {
  const GAttributeView settings = Context()->SettingsView();
  // The other three settings feed IsFitting and FitPercentage, so the percentage shown can change
  // while the scale choice itself does not.
  for (int32_t id : {attr::kScaleChoice, attr::kTargetSizeChoice, attr::kScalePageChoice, attr::kFitToOtherSizeChoice}) {
    if (settings.HasChanged(id) != 0) return 1;
  }
  return 0;
}

bool GScalePercentFeature::IsFitting() const { return GetSettingValue(attr::kFitToOtherSizeChoice) == 1; }

int16_t GScalePercentFeature::FitPercentage() const {
  if (GetSettingValue(attr::kScalePageChoice) == 0) return kActualSize;
  const int16_t orientation = GetSettingValue(attr::kOrientation);
  const int16_t resolution = Context()->GetDeviceResolution();
  const GAttributeView device = Context()->DeviceView();
  const GMedia* document = device.GetMedia(GetSettingValue(attr::kPaperSize), orientation, resolution);
  const GMedia* target = device.GetMedia(GetSettingValue(attr::kTargetSizeChoice), orientation, resolution);
  // Without both papers, or with an empty one, there is nothing to fit.
  if (document == nullptr || target == nullptr || document->Size().x <= 0 || document->Size().y <= 0) return kActualSize;
  // The smaller ratio is taken so that both sides fit, and the division rounds down. A document of
  // 1000 by 2000 on a target of 500 by 1500 gives 50 across and 75 down, hence 50.
  const int32_t across = 100 * static_cast<int32_t>(target->Size().x) / document->Size().x;
  const int32_t down = 100 * static_cast<int32_t>(target->Size().y) / document->Size().y;
  return static_cast<int16_t>(std::clamp<int32_t>(std::min(across, down), 0, 0x7FFF));
}
