/*
 * Works on the settings and the device behind the context: one method flips the stored duplex
 * edge, the other looks for the current paper turned by 180 degrees at the current resolution.
 * That answer can change with either setting, so it is looked up on each call.
 */
#include "ui/controls/basics/GOrientationFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

namespace {

constexpr int16_t kShortEdge = 1;
constexpr int16_t kLongEdge = 2;
constexpr int32_t kTurned = 180;

}  // namespace

GOrientationFeature::GOrientationFeature(GUIContext* context) : GValueFeature(context, attr::kOrientation) {}

void GOrientationFeature::SwapDuplexEdge() {
  const int16_t duplex = GetSettingValue(attr::kDuplex);
  if (duplex == kShortEdge || duplex == kLongEdge) {
    (void)Context()->SettingsView().SetValue(attr::kDuplex, duplex == kShortEdge ? kLongEdge : kShortEdge);
  }
}

bool GOrientationFeature::IsRotationAllowed() {
  const int16_t paper = GetSettingValue(attr::kPaperSize);
  const int16_t resolution = Context()->GetDeviceResolution();
  return Context()->DeviceView().GetMedia(paper, kTurned, resolution) != nullptr;
}
