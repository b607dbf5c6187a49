/*
 * Joins an edit and its spin button to a number that the derived class stores and turns into text.
 * Typed text goes through OnCommand to TakeText, and ShowValue then writes ValueText back, so an
 * entry that was adjusted or refused gives way to the stored number. A spin notification goes to
 * StepBy alone, which has to read the edit itself before it moves the value.
 */
#include "ui/controls/configure/GSpinEditWrapper.h"

#include "model/values/TextConversion.h"
#include "platform/windows/User32.h"

namespace {

constexpr uint16_t kSpinEditIndex = 0;
constexpr uint16_t kSpinButtonIndex = 1;

}  // namespace

GSpinEditWrapper::GSpinEditWrapper(std::unique_ptr<GFeature> feature, const GControlHelpEntry* helpMap)
    : GControlWrapper(std::move(feature), helpMap) {}

// UDM_SETRANGE takes the upper limit in the low word and the lower limit in the high word, each
// cut to 16 bits.
void GSpinEditWrapper::OnAttach() {
  (void)SendDlgItemMessageW(DialogWindow(), ControlId(kSpinButtonIndex), UDM_SETRANGE, 0,
                            MAKELONG(static_cast<WORD>(SpinHighest()), static_cast<WORD>(SpinLowest())));
  (void)SendDlgItemMessageW(DialogWindow(), ControlId(kSpinEditIndex), EM_LIMITTEXT, kMaxTextLength, 0);
}

OLCString GSpinEditWrapper::EditText() const {
  char16_t text[kMaxTextLength + 1] = {};
  const UINT length = GetDlgItemTextW(DialogWindow(), ControlId(kSpinEditIndex), text, kMaxTextLength + 1);
  OLCString narrow;
  (void)WideToNarrow(OLWString(text, length), narrow);
  return narrow;
}

void GSpinEditWrapper::ShowValue(int force) {
  if (force == 0 && ValueChanged() == 0) return;
  const OLWString text = ValueText();
  // Has room for one character beyond the limit, so an overlong text is not cut to 7 characters
  // and then taken for an equal one.
  char16_t shown[kMaxTextLength + 2] = {};
  const UINT length = GetDlgItemTextW(DialogWindow(), ControlId(kSpinEditIndex), shown, kMaxTextLength + 2);
  // Setting equal text again would move the caret and send EN_CHANGE for nothing.
  if (OLWString(shown, length) == text) return;
  (void)SetDlgItemTextW(DialogWindow(), ControlId(kSpinEditIndex), text.Data());
}

int GSpinEditWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) != ControlId(kSpinEditIndex) || HIWORD(wParam) != EN_KILLFOCUS) return 0;
      OnCommand();
      // Forced, because the typed text can differ from the number's own text even when the value
      // did not change.
      ShowValue(1);
      return 1;
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (header.idFrom != ControlId(kSpinButtonIndex)) return 0;
      if (header.code == UDN_DELTAPOS) StepBy(reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
      return 1;
    }
    // Drops the selection and puts the caret at the start; the 0 leaves the message unclaimed.
    case WM_VSCROLL:
      (void)SendDlgItemMessageW(DialogWindow(), ControlId(kSpinEditIndex), EM_SETSEL, 0, 0);
      return 0;
    default:
      return 0;
  }
}
