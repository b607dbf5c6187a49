#include "ui/controls/watermarks/GWMSizeWrapper.h"

#include <algorithm>

#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GWMSizeWrapper::kEdit, 518}, {GWMSizeWrapper::kSpin, 518}, {0, 0}};
constexpr int kMaxDigits = 15;

// The decimal number of the text, or -1 when it is not one (or too long to be a size).
int32_t ParseSize(const char16_t* text) {
  int32_t value = 0;
  int digits = 0;
  for (; *text != 0; ++text, ++digits) {
    if (*text < u'0' || *text > u'9' || digits >= 6) return -1;
    value = value * 10 + (*text - u'0');
  }
  return digits == 0 ? -1 : value;
}

}  // namespace

GWMSizeWrapper::GWMSizeWrapper(std::unique_ptr<GWatermarkFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

void GWMSizeWrapper::OnAttach() {
  Show();
  // The spin only signals steps: the size itself is the edit's.
  (void)SendDlgItemMessageW(DialogWindow(), kSpin, UDM_SETRANGE, 0, MAKELPARAM(1, 0));
}

void GWMSizeWrapper::Show() {
  (void)SetDlgItemInt(DialogWindow(), kEdit, static_cast<uint16_t>(Editor().FontSize()), FALSE);
}

void GWMSizeWrapper::ShowValue(int force) {
  if (force == 0 && !Editor().AnyStateChanged()) return;
  Show();
}

void GWMSizeWrapper::Read() {
  char16_t buffer[kMaxDigits + 1] = {};
  (void)GetDlgItemTextW(DialogWindow(), kEdit, buffer, kMaxDigits + 1);
  const int32_t size = ParseSize(buffer);
  if (size >= 1 && size <= Editor().FontSizeMaximum()) Editor().SetFontSize(std::max<int32_t>(size, Editor().FontSizeMinimum()));
}

void GWMSizeWrapper::Step(int delta) {
  Read();
  Editor().SetFontSize(Editor().FontSize() + delta);
  Show();
}

int GWMSizeWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (message == WM_COMMAND && id == kEdit && HIWORD(wParam) == EN_KILLFOCUS) {
    if (SendDlgItemMessageW(DialogWindow(), kEdit, EM_GETMODIFY, 0, 0) == 0) return 0;
    Read();
    Show();
    return 1;
  }
  if (message == WM_VSCROLL) {
    const WORD code = LOWORD(wParam);
    if (code == SB_LINEUP || code == SB_LINEDOWN) {
      Step(code == SB_LINEUP ? 1 : -1);
      return 1;
    }
    Show();  // the spin wrote its own position into the edit
    return 0;
  }
  if (message == WM_NOTIFY && lParam != 0 && reinterpret_cast<const NMHDR*>(lParam)->code == UDN_DELTAPOS) {
    Step(reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta > 0 ? 1 : -1);
    return 1;
  }
  return 0;
}
