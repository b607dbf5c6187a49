/*
 * Turns two check boxes into one value, 0, 1 or 2, and back. OnCommand reads the boxes and stores
 * the value; ShowValue fetches it again and asks the booklet choice held by the same feature
 * whether the flip box is offered.
 */
#include "ui/controls/finishing/GDuplexWrapper.h"

#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GDuplexWrapper::kBothSides, 302}, {GDuplexWrapper::kFlipUp, 303}, {0, 0}};
// Position of the flip box in kHelpMap, so it must follow any reordering there.
constexpr uint16_t kFlipUpIndex = 1;

}  // namespace

GDuplexWrapper::GDuplexWrapper(std::unique_ptr<GDuplexFeature> feature) : GControlWrapper(std::move(feature), kHelpMap) {}

void GDuplexWrapper::OnCommand() {
  // The flip box counts only with both sides ticked: both give 2, the first alone 1, the flip box
  // alone 0.
  int16_t value = 0;
  if (IsDlgButtonChecked(DialogWindow(), kBothSides) == BST_CHECKED) {
    value = IsDlgButtonChecked(DialogWindow(), kFlipUp) == BST_CHECKED ? 2 : 1;
  }
  (void)Duplex().SetValue(value);
}

void GDuplexWrapper::ShowValue(int force) {
  if (force == 0 && Duplex().HasChanged() == 0) return;
  const int16_t value = Duplex().GetValue();
  (void)CheckDlgButton(DialogWindow(), kBothSides, value != 0 ? BST_CHECKED : BST_UNCHECKED);
  const bool flipOffered = value != 0 && Duplex().Booklet().GetValue() == 0;
  EnableControl(kFlipUpIndex, flipOffered ? 1 : 0);
  (void)CheckDlgButton(DialogWindow(), kFlipUp, flipOffered && value == 2 ? BST_CHECKED : BST_UNCHECKED);
}

void GDuplexWrapper::UpdateState() { SetAvailability(Duplex().GetState()); }
