#include "ui/controls/watermarks/GWMAngleWrapper.h"

#include <algorithm>
#include <cmath>

#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GWMAngleWrapper::kDiagonal, 513}, {GWMAngleWrapper::kHorizontal, 514},
                                          {GWMAngleWrapper::kCustom, 519},   {GWMAngleWrapper::kAngle, 520},
                                          {GWMAngleWrapper::kSpin, 524},     {0, 0}};
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kMaxDigits = 15;

// The typed number held to 0-360, or -1 when the text is not a number.
int32_t TypedAngle(const char16_t* text) {
  int32_t value = 0;
  int digits = 0;
  for (; *text != 0; ++text, ++digits) {
    if (*text < u'0' || *text > u'9') return -1;
    value = std::min(value * 10 + (*text - u'0'), 100000);
  }
  return digits == 0 ? -1 : std::min<int32_t>(value, GWMAngleWrapper::kMaximum);
}

}  // namespace

GWMAngleWrapper::GWMAngleWrapper(std::unique_ptr<GWatermarkFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap),
      preview_(std::make_unique<GPreviewFeature>(Editor().Context())) {}

int16_t GWMAngleWrapper::DiagonalAngle() const {
  int32_t width = 0;
  int32_t height = 0;
  PaperSize(width, height);
  if (width <= 0) return 0;
  return static_cast<int16_t>(std::atan(static_cast<double>(height) / width) * kDegreesPerRadian);
}

void GWMAngleWrapper::OnAttach() {
  (void)SendDlgItemMessageW(DialogWindow(), kSpin, UDM_SETRANGE, 0, MAKELPARAM(kMaximum, kMinimum));
  (void)SendDlgItemMessageW(DialogWindow(), kSpin, UDM_SETBUDDY,
                            reinterpret_cast<WPARAM>(GetDlgItem(DialogWindow(), kAngle)), 0);
}

void GWMAngleWrapper::OnCommand() {
  HWND dialog = DialogWindow();
  if (IsDlgButtonChecked(dialog, kDiagonal) == BST_CHECKED) {
    Editor().SetAngleMode(kDiagonalMode);
    Editor().SetCustomAngle(DiagonalAngle());
  } else if (IsDlgButtonChecked(dialog, kHorizontal) == BST_CHECKED) {
    Editor().SetAngleMode(kHorizontalMode);
    Editor().SetCustomAngle(0);
  } else if (IsDlgButtonChecked(dialog, kCustom) == BST_CHECKED) {
    char16_t buffer[kMaxDigits + 1] = {};
    (void)GetDlgItemTextW(dialog, kAngle, buffer, kMaxDigits + 1);
    const int32_t typed = TypedAngle(buffer);
    Editor().SetAngleMode(kCustomMode);
    Editor().SetCustomAngle(typed >= 0 ? typed : Editor().CustomAngle());
  }
}

void GWMAngleWrapper::ShowValue(int force) {
  if (force == 0 && !Editor().AnyStateChanged()) return;
  HWND dialog = DialogWindow();
  const int16_t mode = Editor().AngleMode();
  int16_t shown = Editor().CustomAngle();
  const bool custom = mode != kDiagonalMode && mode != kHorizontalMode;
  if (mode == kDiagonalMode) {
    shown = DiagonalAngle();
  } else if (mode == kHorizontalMode) {
    int32_t width = 0;
    int32_t height = 0;
    PaperSize(width, height);
    if (width > 0) shown = 0;
  }
  (void)CheckRadioButton(dialog, kDiagonal, kCustom, custom ? kCustom : (mode == kDiagonalMode ? kDiagonal : kHorizontal));
  (void)CheckDlgButton(dialog, kHorizontal, mode == kHorizontalMode ? BST_CHECKED : BST_UNCHECKED);
  (void)CheckDlgButton(dialog, kDiagonal, mode == kDiagonalMode ? BST_CHECKED : BST_UNCHECKED);
  EnableControl(3, custom ? 1 : 0);
  EnableControl(4, custom ? 1 : 0);
  if (custom) (void)SendDlgItemMessageW(dialog, kSpin, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(shown), 0));
  (void)SetDlgItemInt(dialog, kAngle, static_cast<uint16_t>(shown), FALSE);
}

int GWMAngleWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL) {
    (void)SendDlgItemMessageW(DialogWindow(), kAngle, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    Editor().SetCustomAngle(std::clamp<int32_t>(HIWORD(wParam), kMinimum, kMaximum));
    Editor().SetAngleMode(kCustomMode);
    ShowValue(1);
    return 1;
  }
  if (message != WM_NOTIFY && message != WM_COMMAND) return 0;
  const int id = message == WM_COMMAND ? LOWORD(wParam) : static_cast<int>(wParam);
  if (id == kAngle && !(message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS)) return 0;
  (void)lParam;
  OnCommand();
  ShowValue(1);
  return 1;
}
