#include "ui/controls/basics/GCopiesWrapper.h"

#include <algorithm>

#include "platform/windows/PropertySheetPages.h"
#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GCopiesWrapper::kEdit, 101},
                                          {GCopiesWrapper::kSpin, 101},
                                          {GCopiesWrapper::kSingularLabel, 101},
                                          {GCopiesWrapper::kPluralLabel, 101},
                                          {0, 0}};

}  // namespace

GCopiesWrapper::GCopiesWrapper(std::unique_ptr<GCopiesFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap),
      maximum_(Copies().Maximum()),
      minimum_(Copies().Minimum()),
      step_(Copies().Step()) {}

int16_t GCopiesWrapper::Clamp(int32_t value) const {
  return static_cast<int16_t>(std::clamp<int32_t>(value, minimum_, std::max(minimum_, maximum_)));
}

void GCopiesWrapper::OnAttach() {
  (void)SendDlgItemMessageW(DialogWindow(), kSpin, UDM_SETRANGE, 0, MAKELONG(static_cast<WORD>(maximum_), static_cast<WORD>(minimum_)));
  (void)SendDlgItemMessageW(DialogWindow(), kSpin, UDM_SETPOS, 0, MAKELONG(static_cast<WORD>(Copies().RangeValue()), 0));
}

void GCopiesWrapper::OnCommand() {
  BOOL number = FALSE;
  const UINT typed = GetDlgItemInt(DialogWindow(), kEdit, &number, FALSE);
  if (number == FALSE) return;
  // Compared unsigned, so a huge entry never wraps into the range.
  const UINT low = static_cast<UINT>(std::max<int16_t>(minimum_, 0));
  const UINT high = static_cast<UINT>(std::max<int16_t>(maximum_, 0));
  (void)Copies().SetValue(static_cast<int16_t>(std::clamp(typed, low, std::max(low, high))));
}

void GCopiesWrapper::Step(int16_t delta) {
  OnCommand();
  (void)Copies().SetValue(Clamp(static_cast<int32_t>(Copies().GetValue()) + delta));
}

int GCopiesWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (header.idFrom == kSpin) {
        if (header.code == UDN_DELTAPOS) {
          // The spin moves by the delta it is handed back: to the value Step stored.
          auto* change = reinterpret_cast<NMUPDOWN*>(lParam);
          Step(change->iDelta > 0 ? step_ : static_cast<int16_t>(-step_));
          change->iDelta = Copies().GetValue() - change->iPos;
        }
        return 1;
      }
      if (header.code != PSN_KILLACTIVE) return 0;
      OnCommand();
      return 1;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) != kEdit || HIWORD(wParam) != EN_KILLFOCUS) return 0;
      OnCommand();
      ShowValue(1);
      return 1;
    case WM_VSCROLL:
      (void)SendDlgItemMessageW(DialogWindow(), kEdit, EM_SETSEL, 0, 0);
      return 0;
    default:
      return 0;
  }
}

void GCopiesWrapper::ShowValue(int force) {
  if (force == 0 && Copies().HasChanged() == 0) return;
  const int16_t value = Copies().GetValue();
  BOOL number = FALSE;
  const UINT shown = GetDlgItemInt(DialogWindow(), kEdit, &number, FALSE);
  if (number == FALSE || shown != static_cast<UINT>(value)) SetDlgItemInt(DialogWindow(), kEdit, static_cast<UINT>(value), FALSE);
  const bool single = value == 1;
  (void)ShowWindow(GetDlgItem(DialogWindow(), kSingularLabel), single ? SW_SHOW : SW_HIDE);
  (void)ShowWindow(GetDlgItem(DialogWindow(), kPluralLabel), single ? SW_HIDE : SW_SHOW);
}

void GCopiesWrapper::UpdateState() { SetAvailability(Copies().GetState()); }
