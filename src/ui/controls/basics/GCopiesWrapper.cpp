/*
 * Keeps the copies edit, its spin and the stored number in step. Typed text and spin steps both
 * end in a clamped SetValue, and ShowValue then brings the edit and the label in line with the
 * stored number.
 */
#include "ui/controls/basics/GCopiesWrapper.h"

#include <algorithm>

#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GCopiesWrapper::kEdit, 101},
                                          {GCopiesWrapper::kSpin, 101},
                                          {GCopiesWrapper::kSingularLabel, 101},
                                          {GCopiesWrapper::kPluralLabel, 101},
                                          {0, 0}};

}  // namespace

// The base class takes the feature first, which is why Copies() can already be used for the
// bounds.
GCopiesWrapper::GCopiesWrapper(std::unique_ptr<GCopiesFeature> feature)
    : GSpinEditWrapper(std::move(feature), kHelpMap),
      maximum_(Copies().Maximum()),
      minimum_(Copies().Minimum()),
      step_(Copies().Step()) {}

int16_t GCopiesWrapper::Clamp(int32_t value) const {
  // std::clamp needs its low bound not above its high one; should the limits be reversed, the
  // minimum is the result.
  return static_cast<int16_t>(std::clamp<int32_t>(value, minimum_, std::max(minimum_, maximum_)));
}

void GCopiesWrapper::OnAttach() {
  GSpinEditWrapper::OnAttach();
  SetSpinPosition(Copies().RangeValue());
}

// With limits 1 and 999, a typed 70000 is stored as 999; cast to 16 bits before clamping it would
// become 4464.
void GCopiesWrapper::TakeTyped() {
  const std::optional<UINT> typed = EditNumber();
  if (!typed) return;
  // Compared unsigned, so a huge entry never wraps into the range.
  const UINT low = static_cast<UINT>(std::max<int16_t>(minimum_, 0));
  const UINT high = static_cast<UINT>(std::max<int16_t>(maximum_, 0));
  (void)Copies().SetValue(static_cast<int16_t>(std::clamp(*typed, low, std::max(low, high))));
}

void GCopiesWrapper::Step(int delta) {
  // Taken first so that the step starts from what the user sees: 7 typed over a stored 3 goes up
  // to 8 with a step of 1.
  TakeTyped();
  // Only the sign of the delta counts, so a larger delta still moves one step.
  const int16_t step = delta > 0 ? step_ : static_cast<int16_t>(-step_);
  (void)Copies().SetValue(Clamp(static_cast<int32_t>(Copies().GetValue()) + step));
}

void GCopiesWrapper::ShowValue(int force) {
  if (force == 0 && Copies().HasChanged() == 0) return;
  const int16_t value = Copies().GetValue();
  ShowNumber(static_cast<UINT>(value));
  const bool single = value == 1;
  (void)ShowWindow(GetDlgItem(DialogWindow(), kSingularLabel), single ? SW_SHOW : SW_HIDE);
  (void)ShowWindow(GetDlgItem(DialogWindow(), kPluralLabel), single ? SW_HIDE : SW_SHOW);
}

void GCopiesWrapper::UpdateState() { SetAvailability(Copies().GetState()); }
