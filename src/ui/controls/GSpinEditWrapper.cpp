/*
 * Routes the messages of an edit and its up-down control to hooks that a derived control supplies.
 * TakeTyped reads the edit into the feature, Step moves the stored number and ShowValue writes it
 * back. The feature holds the number, so the edit's text is a draft until a focus loss, a spin
 * step or a page change takes it. The other methods are small window helpers working on the two
 * control ids.
 */
#include "ui/controls/GSpinEditWrapper.h"

#include <vector>

#include "model/values/TextConversion.h"
#include "platform/windows/PropertySheetPages.h"
#include "platform/windows/User32.h"

namespace {

// Long enough for any number an edit with a spin shows.
constexpr int kShownLength = 32;

}  // namespace

GSpinEditWrapper::GSpinEditWrapper(std::unique_ptr<GFeature> feature, const GControlHelpEntry* helpMap,
                                   uint16_t editIndex, uint16_t spinIndex)
    : GControlWrapper(std::move(feature), helpMap), editIndex_(editIndex), spinIndex_(spinIndex) {}

void GSpinEditWrapper::OnAttach() {
  // UDM_SETRANGE takes the upper bound in the low word and the lower bound in the high word, so
  // both must fit in 16 bits.
  const Range range = SpinRange();
  (void)SendDlgItemMessageW(DialogWindow(), SpinId(), UDM_SETRANGE, 0,
                            MAKELONG(static_cast<WORD>(range.highest), static_cast<WORD>(range.lowest)));
}

int GSpinEditWrapper::LeaveEdit() {
  TakeTyped();
  // Forced, because refused text leaves the feature unchanged and an unforced refresh could then
  // leave that text standing in the edit.
  ShowValue(1);
  return 1;
}

void GSpinEditWrapper::OnSpinDelta(NMUPDOWN& change) {
  Step(change.iDelta);
  // UDN_DELTAPOS arrives before the spin moves, so a new delta redirects the move. With the spin
  // at 5 and the number stepped to 10, the delta becomes 5; at a limit, where the number stays, it
  // becomes 0.
  if (const std::optional<int32_t> landing = SpinLandsOn()) change.iDelta = *landing - change.iPos;
}

int GSpinEditWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) != EditId() || HIWORD(wParam) != EN_KILLFOCUS) return 0;
      return LeaveEdit();
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr) return 0;
      if (header->idFrom == static_cast<UINT_PTR>(SpinId())) {
        if (header->code == UDN_DELTAPOS) OnSpinDelta(*reinterpret_cast<NMUPDOWN*>(lParam));
        return 1;
      }
      if (header->code != PSN_KILLACTIVE) return 0;
      // The page can be left while the edit still has the focus, so the draft is taken here too.
      TakeTyped();
      return 1;
    }
    case WM_VSCROLL:
      SelectInEdit(0, 0);
      return 0;
    default:
      return 0;
  }
}

OLWString GSpinEditWrapper::EditText(size_t maxLength) const {
  // One unit more than asked for, as GetDlgItemTextW counts the terminator in the buffer size but
  // not in the length it returns.
  std::vector<char16_t> text(maxLength + 1, u'\0');
  const UINT length = GetDlgItemTextW(DialogWindow(), EditId(), text.data(), static_cast<int>(text.size()));
  return OLWString(text.data(), length);
}

OLCString GSpinEditWrapper::NarrowEditText(size_t maxLength) const {
  OLCString narrow;
  (void)WideToNarrow(EditText(maxLength), narrow);
  return narrow;
}

std::optional<UINT> GSpinEditWrapper::EditNumber() const {
  // GetDlgItemInt returns 0 both for a typed 0 and for text that is no number; only this flag
  // tells them apart.
  BOOL number = FALSE;
  const UINT value = GetDlgItemInt(DialogWindow(), EditId(), &number, FALSE);
  if (number == FALSE) return std::nullopt;
  return value;
}

void GSpinEditWrapper::ShowNumber(UINT value) const {
  // An edit without a number compares unequal to every value and is rewritten, while "007" already
  // reads as 7 and stays.
  if (EditNumber() != value) (void)SetDlgItemInt(DialogWindow(), EditId(), value, FALSE);
}

void GSpinEditWrapper::ShowText(const OLWString& text) const {
  if (EditText(kShownLength) == text) return;
  (void)SetDlgItemTextW(DialogWindow(), EditId(), text.Data());
}

void GSpinEditWrapper::SetSpinPosition(int32_t position) const {
  (void)SendDlgItemMessageW(DialogWindow(), SpinId(), UDM_SETPOS, 0, MAKELONG(static_cast<WORD>(position), 0));
}

void GSpinEditWrapper::LimitText(size_t maxLength) const {
  (void)SendDlgItemMessageW(DialogWindow(), EditId(), EM_LIMITTEXT, maxLength, 0);
}

void GSpinEditWrapper::SelectInEdit(WPARAM first, LPARAM last) const {
  (void)SendDlgItemMessageW(DialogWindow(), EditId(), EM_SETSEL, first, last);
}
