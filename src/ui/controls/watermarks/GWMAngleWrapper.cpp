/*
 * Keeps three radio buttons, an angle edit and its spin in step with the watermark's angle mode
 * and custom angle. Data goes round in a loop: OnCommand reads the controls into the editor, and
 * ShowValue writes the editor's values back to the controls. User actions handled here call
 * ShowValue with force 1, since without it the method returns early when no state has changed.
 */
#include "ui/controls/watermarks/GWMAngleWrapper.h"

#include <algorithm>
#include <cmath>

#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GWMAngleWrapper::kDiagonal, 513}, {GWMAngleWrapper::kHorizontal, 514},
                                          {GWMAngleWrapper::kCustom, 519},   {GWMAngleWrapper::kAngle, 520},
                                          {GWMAngleWrapper::kSpin, 524},     {0, 0}};
// The angle's edit and spin in the help map.
constexpr uint16_t kAngleIndex = 3;
// Both indexes count the rows of kHelpMap from 0, so reordering the map means changing them too.
constexpr uint16_t kSpinIndex = 4;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr size_t kMaxDigits = 15;

// The typed number held to 0-360, or -1 when the text is not a number.
int32_t TypedAngle(const OLWString& text) {
  int32_t value = 0;
  int digits = 0;
  for (const char16_t* at = text.Data(); *at != 0; ++at, ++digits) {
    if (*at < u'0' || *at > u'9') return -1;
    // The cap keeps the next multiplication within 32 bits however many digits follow: 100000 * 10
    // + 9 is 1000009. A typed 999 passes here and becomes 360 at the return.
    value = std::min(value * 10 + (*at - u'0'), 100000);
  }
  return digits == 0 ? -1 : std::min<int32_t>(value, GWMAngleWrapper::kMaximum);
}

}  // namespace

GWMAngleWrapper::GWMAngleWrapper(std::unique_ptr<GWatermarkFeature> feature)
    : GSpinEditWrapper(std::move(feature), kHelpMap, kAngleIndex, kSpinIndex),
      preview_(std::make_unique<GPreviewFeature>(Editor().Context())) {}

// The slope of the paper's diagonal in whole degrees, with the fraction cut off: width 850 and
// height 1100 give atan(1.294), about 52.3, so 52. Without a width the result is 0, which avoids
// the division.
int16_t GWMAngleWrapper::DiagonalAngle() const {
  int32_t width = 0;
  int32_t height = 0;
  PaperSize(width, height);
  if (width <= 0) return 0;
  return static_cast<int16_t>(std::atan(static_cast<double>(height) / width) * kDegreesPerRadian);
}

void GWMAngleWrapper::OnAttach() {
  GSpinEditWrapper::OnAttach();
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
    const int32_t typed = TypedAngle(EditText(kMaxDigits));
    Editor().SetAngleMode(kCustomMode);
    // Empty text or text with a character other than a digit gives -1, and the stored angle stays.
    Editor().SetCustomAngle(typed >= 0 ? typed : Editor().CustomAngle());
  }
}

void GWMAngleWrapper::ShowValue(int force) {
  if (force == 0 && !Editor().AnyStateChanged()) return;
  HWND dialog = DialogWindow();
  const int16_t mode = Editor().AngleMode();
  int16_t shown = Editor().CustomAngle();
  // Any mode other than diagonal or horizontal counts as custom, so an unexpected value still
  // selects a button and leaves the edit usable.
  const bool custom = mode != kDiagonalMode && mode != kHorizontalMode;
  if (mode == kDiagonalMode) {
    shown = DiagonalAngle();
  } else if (mode == kHorizontalMode) {
    int32_t width = 0;
    int32_t height = 0;
    PaperSize(width, height);
    // Without a paper width the stored custom angle stays on show, even in horizontal mode.
    if (width > 0) shown = 0;
  }
  (void)CheckRadioButton(dialog, kDiagonal, kCustom, custom ? kCustom : (mode == kDiagonalMode ? kDiagonal : kHorizontal));
  (void)CheckDlgButton(dialog, kHorizontal, mode == kHorizontalMode ? BST_CHECKED : BST_UNCHECKED);
  (void)CheckDlgButton(dialog, kDiagonal, mode == kDiagonalMode ? BST_CHECKED : BST_UNCHECKED);
  EnableControl(kAngleIndex, custom ? 1 : 0);
  EnableControl(kSpinIndex, custom ? 1 : 0);
  if (custom) SetSpinPosition(shown);
  (void)SetDlgItemInt(dialog, kAngle, static_cast<uint16_t>(shown), FALSE);
}

void GWMAngleWrapper::Step(int) {
  OnCommand();
  ShowValue(1);
}

int GWMAngleWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL) {
    SelectInEdit(static_cast<WPARAM>(-1), 0);
    // The high word carries the spin's position; 400 would be stored as 360. Moving the spin also
    // selects custom mode, so ShowValue shows this angle and not a computed one.
    Editor().SetCustomAngle(std::clamp<int32_t>(HIWORD(wParam), kMinimum, kMaximum));
    Editor().SetAngleMode(kCustomMode);
    ShowValue(1);
    return 1;
  }
  if (message != WM_NOTIFY && message != WM_COMMAND) return 0;
  // WM_COMMAND packs a notification code above the control id, so only its low word is the id;
  // WM_NOTIFY passes the id alone.
  const int id = message == WM_COMMAND ? LOWORD(wParam) : static_cast<int>(wParam);
  if (id == kAngle || id == kSpin) return GSpinEditWrapper::OnMessage(message, wParam, lParam);
  // Messages from the edit and the spin have gone to the base class, so this handles the remaining
  // controls, such as the radio buttons.
  OnCommand();
  ShowValue(1);
  return 1;
}
