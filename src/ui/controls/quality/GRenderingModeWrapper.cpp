/*
 * Maps four radio buttons to the mode values 0 to 3 and back. ShowValue checks the button for the
 * stored mode, OnCommand stores the mode of the checked one, and UpdateState enables or disables
 * the two raster buttons.
 */
#include "ui/controls/quality/GRenderingModeWrapper.h"

#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GRenderingModeWrapper::kLabel, -1},          {GRenderingModeWrapper::kAutomatic, 327},
                                          {GRenderingModeWrapper::kVector, 336},        {GRenderingModeWrapper::kGraphicsRaster, 337},
                                          {GRenderingModeWrapper::kPageRaster, 338},    {0, 0}};
// The order matters: a button's index is the mode value it stands for.
constexpr int kButtons[] = {GRenderingModeWrapper::kAutomatic, GRenderingModeWrapper::kVector,
                            GRenderingModeWrapper::kGraphicsRaster, GRenderingModeWrapper::kPageRaster};
constexpr int16_t kPageAsRaster = 3;

}  // namespace

GRenderingModeWrapper::GRenderingModeWrapper(std::unique_ptr<GRenderingModeFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

void GRenderingModeWrapper::OnCommand() {
  // Only the first three buttons are tested; with none of them checked, the page as raster is
  // stored.
  int16_t mode = kPageAsRaster;
  for (int16_t i = 0; i < kPageAsRaster; ++i) {
    if (IsDlgButtonChecked(DialogWindow(), kButtons[i]) == BST_CHECKED) {
      mode = i;
      break;
    }
  }
  (void)Mode().SetValue(mode);
}

void GRenderingModeWrapper::ShowValue(int force) {
  if (force == 0 && Mode().HasChanged() == 0) return;
  if (Mode().DeviceOffersModes() == 0) {
    for (uint16_t i = 0; i < ControlCount(); ++i) EnableControl(i, 0);
  }
  const int16_t value = Mode().GetValue();
  // Value 1 picks the vector button, while 3 and anything out of range, such as -1, pick the page
  // raster button.
  const int chosen = value >= 0 && value < kPageAsRaster ? kButtons[value] : kPageRaster;
  (void)CheckRadioButton(DialogWindow(), kAutomatic, kPageRaster, chosen);
}

void GRenderingModeWrapper::UpdateState() {
  // Tested here too, so that a rule state cannot enable a raster button on a device without a
  // choice.
  const bool offered = Mode().DeviceOffersModes() != 0;
  (void)EnableWindow(GetDlgItem(DialogWindow(), kGraphicsRaster), offered && Mode().GraphicsRasterState() != 1 ? TRUE : FALSE);
  (void)EnableWindow(GetDlgItem(DialogWindow(), kPageRaster), offered && Mode().GetState() != 1 ? TRUE : FALSE);
}
