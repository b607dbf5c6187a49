/*
 * Translates two radio buttons and a check box into one of four degree values and back. A click
 * reads the controls, lets Chosen settle the degrees in view of the previous value, stores them
 * and flips the duplex edge if the page went between portrait and landscape. ShowValue takes the
 * opposite path, from the stored degrees to the controls.
 */
#include "ui/controls/basics/GOrientationWrapper.h"

#include "platform/windows/User32.h"

namespace {

// Degrees (the class's kPortrait and kLandscape are control ids).
constexpr int16_t kUpright = 0;
constexpr int16_t kSideways = 90;
constexpr int16_t kUprightTurned = 180;
constexpr int16_t kSidewaysTurned = 270;

constexpr GControlHelpEntry kHelpMap[] = {{GOrientationWrapper::kPortrait, 102},
                                          {GOrientationWrapper::kLandscape, 103},
                                          {GOrientationWrapper::kRotate, 104},
                                          {0, 0}};

bool IsLandscape(int16_t degrees) { return degrees == kSideways || degrees == kSidewaysTurned; }

// The orientation the controls ask for, given the one stored before the click.
int16_t Chosen(bool landscape, bool rotate, bool rotationAllowed, int16_t old) {
  int16_t chosen = kUpright;
  // Rotation of a landscape page does not depend on the paper; rotationAllowed matters for
  // portrait alone.
  if (landscape) {
    chosen = rotate ? kSidewaysTurned : kSideways;
  } else if (rotationAllowed && rotate) {
    chosen = kUprightTurned;
  }
  // A change of family starts unrotated.
  if (old == kSidewaysTurned && chosen == kUprightTurned) return kUpright;
  // The rotate box is still checked from the old orientation at this point. From 180, a click on
  // Landscape asks for 270 and gets 90; from 270, a click on Portrait asks for 180 and gets 0.
  if (old == kUprightTurned && chosen == kSidewaysTurned) return kSideways;
  return chosen;
}

}  // namespace

GOrientationWrapper::GOrientationWrapper(std::unique_ptr<GOrientationFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

bool GOrientationWrapper::IsChecked(int id) const { return IsDlgButtonChecked(DialogWindow(), id) == BST_CHECKED; }

void GOrientationWrapper::Show(bool landscape, bool rotated) {
  (void)CheckRadioButton(DialogWindow(), kPortrait, kLandscape, landscape ? kLandscape : kPortrait);
  (void)CheckDlgButton(DialogWindow(), kRotate, rotated ? BST_CHECKED : BST_UNCHECKED);
}

void GOrientationWrapper::ShowValue(int force) {
  if (force == 0 && Orientation().HasChanged() == 0) return;
  const int16_t value = Orientation().GetValue();
  if (Orientation().IsRotationAllowed()) {
    Show(IsLandscape(value), value == kUprightTurned || value == kSidewaysTurned);
    return;
  }
  if (value == kUpright) {
    Show(false, false);
    // Index 2 is the rotate box's entry in the help map.
    EnableControl(2, 0);
    return;
  }
  EnableControl(2, 1);
  Show(true, value == kSidewaysTurned);
}

void GOrientationWrapper::OnCommand() {
  // Read before the new value is stored, since both Chosen and the duplex test below compare
  // against it.
  const int16_t old = Orientation().GetValue();
  const bool landscape = IsChecked(kLandscape);
  // The device is asked about the paper only for portrait; for landscape the argument is false,
  // which Chosen does not look at.
  const int16_t chosen = Chosen(landscape, IsChecked(kRotate), !landscape && Orientation().IsRotationAllowed(), old);
  (void)Orientation().SetValue(chosen);
  // Going from 0 to 90 swaps the edge, while 0 to 180 stays portrait and leaves it alone.
  if (IsLandscape(old) != IsLandscape(chosen)) Orientation().SwapDuplexEdge();
}

void GOrientationWrapper::UpdateState() { SetAvailability(Orientation().GetState()); }
