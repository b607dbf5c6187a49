/*
 * Keeps an edit and a scroll bar in step on one percentage held by the feature. Typed numbers are
 * stored by OnCommand and scroll messages by Scroll, each after clamping; ShowValue then writes
 * the value back to both controls. The limits, step and page size are read once, at construction,
 * and serve every later clamp and scroll.
 */
#include "ui/controls/effects/GScalePercentWrapper.h"

#include <algorithm>

#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GScalePercentWrapper::kEdit, 505},
                                          {GScalePercentWrapper::kLabel, 505},
                                          {GScalePercentWrapper::kScrollBar, 506},
                                          {0, 0}};
// A thumb dropped past this position stands for the largest scale.
constexpr int32_t kLastThumbPosition = 390;

}  // namespace

// A step below 1 is raised to 1 so that the arrows still move the value. The page is ten steps,
// capped to fit 16 bits: a step of 1 gives 10, a step of 4000 gives 32767. It reads step_, which
// therefore has to be declared before page_.
GScalePercentWrapper::GScalePercentWrapper(std::unique_ptr<GScalePercentFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap),
      maximum_(Scale().Maximum()),
      minimum_(Scale().Minimum()),
      step_(std::max<int16_t>(Scale().Step(), 1)),
      page_(static_cast<int16_t>(std::min(10 * static_cast<int32_t>(step_), 0x7FFF))) {}

// std::clamp needs its low bound not to exceed the high one, so a reversed range collapses to the
// minimum: with 50 as minimum and 20 as maximum, every value becomes 50.
int16_t GScalePercentWrapper::Clamp(int32_t value) const {
  return static_cast<int16_t>(std::clamp<int32_t>(value, minimum_, std::max(minimum_, maximum_)));
}

int16_t GScalePercentWrapper::AdjustThumb(int32_t position) {
  return position > kLastThumbPosition ? maximum_ : static_cast<int16_t>(std::clamp<int32_t>(position, -0x8000, 0x7FFF));
}

void GScalePercentWrapper::OnAttach() {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMin = minimum_;
  info.nMax = maximum_;
  // With a page size set, Windows stops the thumb at nMax - nPage + 1. A range up to 400 with a
  // page of 10 therefore ends at 391, which AdjustThumb turns into the maximum.
  info.nPage = static_cast<UINT>(page_);
  info.nPos = Scale().RangeValue();
  (void)SetScrollInfo(GetDlgItem(DialogWindow(), kScrollBar), SB_CTL, &info, TRUE);
}

void GScalePercentWrapper::OnCommand() {
  // A disabled edit may be showing the fitted percentage, which must not be stored as the user's
  // own scale.
  if (IsWindowEnabled(GetDlgItem(DialogWindow(), kEdit)) == FALSE) return;
  BOOL number = FALSE;
  const UINT typed = GetDlgItemInt(DialogWindow(), kEdit, &number, FALSE);
  if (number == FALSE) return;
  // Compared unsigned and bounded before it is narrowed, so no entry wraps into range.
  const UINT low = static_cast<UINT>(std::max<int16_t>(minimum_, 0));
  // The edit is read as unsigned, so negative limits count as 0. With a range of 25 to 400, typing
  // 1000 stores 400 and typing 5 stores 25.
  const UINT high = std::max(low, static_cast<UINT>(std::max<int16_t>(maximum_, 0)));
  (void)Scale().SetValue(static_cast<int16_t>(std::clamp(typed, low, high)));
}

void GScalePercentWrapper::ShowValue(int force) {
  if (force == 0 && Scale().HasChanged() == 0) return;
  const int16_t value = Scale().IsFitting() ? Scale().FitPercentage() : Scale().GetValue();
  BOOL number = FALSE;
  const UINT shown = GetDlgItemInt(DialogWindow(), kEdit, &number, FALSE);
  // Setting the text moves the caret, so it is written only when the edit holds another number or
  // none.
  if (number == FALSE || shown != static_cast<UINT>(static_cast<uint16_t>(value))) {
    (void)SetDlgItemInt(DialogWindow(), kEdit, static_cast<uint16_t>(value), FALSE);
  }
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_POS;
  info.nPos = value;
  (void)SetScrollInfo(GetDlgItem(DialogWindow(), kScrollBar), SB_CTL, &info, Scale().GetState() == 0 ? TRUE : FALSE);
}

// Steps start from the stored scale, even if a fitted percentage is on show. The clamp after the
// switch covers all codes: from 395 a page of 10 stops at a maximum of 400.
void GScalePercentWrapper::Scroll(WORD code, int32_t position) {
  int32_t value = Scale().GetValue();
  switch (code) {
    case SB_LINELEFT: value -= step_; break;
    case SB_LINERIGHT: value += step_; break;
    case SB_PAGELEFT: value -= page_; break;
    case SB_PAGERIGHT: value += page_; break;
    case SB_THUMBPOSITION: value = AdjustThumb(position); break;
    case SB_THUMBTRACK: value = position; break;
    default: break;
  }
  (void)Scale().SetValue(Clamp(value));
  // Forced, because a value clamped back to the stored one may count as unchanged while the
  // controls still need resetting.
  ShowValue(1);
}

int GScalePercentWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY:
      if (reinterpret_cast<const NMHDR*>(lParam)->idFrom == kEdit) return 0;
      OnCommand();
      return 1;
    case WM_COMMAND:
      if (LOWORD(wParam) != kEdit || HIWORD(wParam) != EN_KILLFOCUS) return 0;
      OnCommand();
      // Replaces what was typed with the number actually stored, for instance after clamping.
      ShowValue(1);
      return 1;
    case WM_HSCROLL:
      (void)SendDlgItemMessageW(DialogWindow(), kEdit, EM_SETSEL, 0, 0);
      // The high word holds a position only for the two thumb codes; Scroll ignores it for the
      // others.
      Scroll(LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
      return 1;
    default:
      return 0;
  }
}

void GScalePercentWrapper::UpdateState() { SetAvailability(Scale().GetState()); }
