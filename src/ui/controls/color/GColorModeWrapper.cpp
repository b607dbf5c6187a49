/*
 * Connects two radio buttons and an owner-drawn banner to the colour mode. Clicks pass through the
 * base class, and OnCommand then reads the buttons back and stores a mode. ShowValue goes the
 * other way and folds the automatic modes 7 to 10 into the one Automatic button.
 */
#include "ui/controls/color/GColorModeWrapper.h"

#include "platform/gdi/Gdi32.h"
#include "platform/windows/User32.h"
#include "ui/utilities/ControlBitmaps.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GColorModeWrapper::kAutomatic, 1205},
                                          {GColorModeWrapper::kManual, 1206},
                                          {GColorModeWrapper::kBanner, -1},
                                          {0, 0}};
constexpr int16_t kNeither = 1;  // a mode that stores manual

}  // namespace

GColorModeWrapper::GColorModeWrapper(std::unique_ptr<GColorModeFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

int GColorModeWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (message == WM_DRAWITEM && id == kBanner && lParam != 0) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // Only a request to draw the entire control paints the bitmap; focus and selection changes are
    // answered without drawing.
    if (item.itemAction == ODA_DRAWENTIRE) {
      DrawBitmapInControl(item.hwndItem, kBannerBitmap, kBannerMask, kAlignCentreVertically, kDrawTransparent);
    }
    return 0;
  }
  // Messages for other control ids stop here and do not reach the base class.
  if (id == kAutomatic || id == kManual) return GControlWrapper::OnMessage(message, wParam, lParam);
  return 0;
}

void GColorModeWrapper::ShowValue(int force) {
  // Without force, the buttons are left alone unless the mode or the colour settings changed.
  if (force == 0 && Mode().HasChanged() == 0) return;
  const bool automatic = GColorModeFeature::IsAutomatic(Mode().GetMode());
  (void)CheckRadioButton(DialogWindow(), kAutomatic, kManual, automatic ? kAutomatic : kManual);
}

void GColorModeWrapper::OnCommand() {
  if (IsDlgButtonChecked(DialogWindow(), kAutomatic) == BST_CHECKED) {
    Mode().SetMode(GColorModeFeature::kAutomatic);
  } else if (IsDlgButtonChecked(DialogWindow(), kManual) == BST_CHECKED) {
    Mode().SetMode(GColorModeFeature::kManual);
  } else {
    // With neither button checked, 1 lies outside 7 to 10, so SetMode stores manual (6).
    Mode().SetMode(kNeither);
  }
}

void GColorModeWrapper::UpdateState() {
  const int16_t state = Mode().GetState();
  // Has to run before the exception below, because it sets the availability of the controls
  // together and would undo the enabling of Manual.
  SetAvailability(state);
  // Manual is never taken away: the user can always leave an automatic mode.
  constexpr int kNoPermission = 1;
  // Manual stays disabled when the access flags have bit 1 set.
  if (state == GFeature::kDisabled && (Mode().GetAccessFlags() & kNoPermission) == 0) {
    (void)EnableWindow(GetDlgItem(DialogWindow(), kManual), TRUE);
  }
}
