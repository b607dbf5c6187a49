#include "ui/controls/rules/GPagesPerSheetRule.h"

#include "model/attributes/AttributeIds.h"
#include "platform/windows/User32.h"
#include "ui/dialogs/GDialog.h"

namespace {

// One control placed a distance (in dialog units) below the top of another.
struct Placement {
  int control;
  int anchor;
  int distance;
};
constexpr int kFirstControl = 3015;
constexpr int kFirstAnchor = 3027;
constexpr int kDistanceBelowAccessory = 18;
constexpr int kDistanceWithoutAccessory = 12;
constexpr Placement kFollowing[] = {{3016, 3015, 0}, {3018, 3015, 0},  {3017, 3015, 1},
                                    {3019, 3015, 16}, {3040, 3019, 12}, {3041, 3040, 10}};

void Place(HWND dialog, const Placement& placement) {
  HWND control = GetDlgItem(dialog, placement.control);
  HWND anchor = GetDlgItem(dialog, placement.anchor);
  if (control == nullptr || anchor == nullptr) return;
  RECT bounds{};
  RECT anchorBounds{};
  (void)GetWindowRect(control, &bounds);
  (void)GetWindowRect(anchor, &anchorBounds);
  POINT topLeft{bounds.left, bounds.top};
  POINT anchorTop{anchorBounds.left, anchorBounds.top};
  (void)ScreenToClient(dialog, &topLeft);
  (void)ScreenToClient(dialog, &anchorTop);
  RECT distance{0, 0, 0, placement.distance};
  (void)MapDialogRect(dialog, &distance);
  (void)MoveWindow(control, topLeft.x, anchorTop.y + distance.bottom, bounds.right - bounds.left,
                   bounds.bottom - bounds.top, FALSE);
}

}  // namespace

void GPagesPerSheetRule::LayOut() const {
  HWND dialog = page_ != nullptr ? page_->Window() : nullptr;
  if (dialog == nullptr) return;
  const int first =
      Setting(attr::kOutputAccessoryInstalled) != 1 ? kDistanceWithoutAccessory : kDistanceBelowAccessory;
  Place(dialog, {kFirstControl, kFirstAnchor, first});
  for (const Placement& placement : kFollowing) Place(dialog, placement);
}

void GPagesPerSheetRule::Apply(const GChangeList&, int) {
  if (IsScaled()) {
    Report(rules::kNeedsFullScale);
  } else if (IsBooklet()) {
    Report(rules::kNeedsNoBooklet);
  } else if (IsFittedToOtherSize()) {
    Report(rules::kNeedsNoPrintDocumentOn);
  }
  LayOut();
}
