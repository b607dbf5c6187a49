/*
 * Keeps an edit and its spin showing the font size held by the feature. Typed text is parsed and
 * range-checked before it is stored, and the edit is then rewritten from the feature, so a
 * rejected entry gives way to the last stored size.
 */
#include "ui/controls/watermarks/GWMSizeWrapper.h"

#include <algorithm>

#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GWMSizeWrapper::kEdit, 518}, {GWMSizeWrapper::kSpin, 518}, {0, 0}};
constexpr size_t kSizeMaxDigits = 15;

// The decimal number of the text, or -1 when it is not one (or too long to be a size).
int32_t ParseSize(const OLWString& text) {
  int32_t value = 0;
  int digits = 0;
  for (const char16_t* at = text.Data(); *at != 0; ++at, ++digits) {
    // At most six digits are taken, so the value stays within 999999 and cannot overflow. Signs,
    // blanks and an empty text give -1.
    if (*at < u'0' || *at > u'9' || digits >= 6) return -1;
    value = value * 10 + (*at - u'0');
  }
  return digits == 0 ? -1 : value;
}

}  // namespace

GWMSizeWrapper::GWMSizeWrapper(std::unique_ptr<GWatermarkFeature> feature)
    : GSpinEditWrapper(std::move(feature), kHelpMap) {}

void GWMSizeWrapper::OnAttach() {
  Show();
  GSpinEditWrapper::OnAttach();
}

void GWMSizeWrapper::Show() {
  (void)SetDlgItemInt(DialogWindow(), kEdit, static_cast<uint16_t>(Editor().FontSize()), FALSE);
}

void GWMSizeWrapper::ShowValue(int force) {
  if (force == 0 && !Editor().AnyStateChanged()) return;
  Show();
}

void GWMSizeWrapper::TakeTyped() {
  const int32_t size = ParseSize(EditText(kSizeMaxDigits));
  // With a minimum of 8, a typed 3 is stored as 8; 0 or a size above the maximum stores nothing.
  if (size >= 1 && size <= Editor().FontSizeMaximum()) Editor().SetFontSize(std::max<int32_t>(size, Editor().FontSizeMinimum()));
}

void GWMSizeWrapper::Step(int delta) {
  // Typed text is taken first, so with 20 typed but not yet stored, a step up gives 21.
  TakeTyped();
  Editor().SetFontSize(Editor().FontSize() + (delta > 0 ? 1 : -1));
  Show();
}

int GWMSizeWrapper::LeaveEdit() {
  if (SendDlgItemMessageW(DialogWindow(), kEdit, EM_GETMODIFY, 0, 0) == 0) return 0;
  TakeTyped();
  Show();
  return 1;
}

int GWMSizeWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_VSCROLL) return GSpinEditWrapper::OnMessage(message, wParam, lParam);
  const WORD code = LOWORD(wParam);
  if (code == SB_LINEUP || code == SB_LINEDOWN) {
    Step(code == SB_LINEUP ? 1 : -1);
    return 1;
  }
  Show();  // the spin wrote its own position into the edit
  return 0;
}
