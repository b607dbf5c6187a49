/*
 * Runs the tip button through the dialog's messages: UpdateState decides whether it is seen,
 * WM_DRAWITEM paints it and a click shows the text of the current reason. OnAttach loads the hand
 * cursor that SetHandCursor uses later, so it has to come first.
 */
#include "ui/controls/tips/GFeatureTipWrapper.h"

#include "platform/gdi/Gdi32.h"
#include "platform/system/MessageBox.h"
#include "platform/windows/User32.h"
#include "ui/utilities/ControlBitmaps.h"
#include "ui/utilities/ResourceModule.h"

namespace {
// The button has no help topic.
constexpr int32_t kNoHelp = -1;
}  // namespace

GFeatureTipWrapper::GFeatureTipWrapper(std::unique_ptr<GFeatureTipFeature> feature, int buttonId, int style,
                                       int explainedId)
    : GControlWrapper(std::move(feature), std::vector<GControlHelpEntry>{{buttonId, kNoHelp}, {0, 0}}.data()),
      buttonId_(buttonId),
      style_(style),
      explainedId_(explainedId) {}

bool GFeatureTipWrapper::ExplainedControlHidden() const {
  if (explainedId_ == 0) return false;
  // A control that does not exist does not hide the tip. The style bit is the control's own and
  // stays set while its page is hidden, which IsWindowVisible would report as invisible.
  HWND explained = GetDlgItem(DialogWindow(), explainedId_);
  return explained != nullptr && (GetWindowLongW(explained, GWL_STYLE) & WS_VISIBLE) == 0;
}

void GFeatureTipWrapper::UpdateState() {
  SetAvailability(ExplainedControlHidden() ? GFeature::kHidden : Tip().GetState());
}

void GFeatureTipWrapper::OnAttach() {
  hand_ = LoadCursorW(GetResourceModule(), MAKEINTRESOURCEW(kHandCursor));
  (void)SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

void GFeatureTipWrapper::Draw(const DRAWITEMSTRUCT& item) const {
  // The pressed picture is the next id: 11280 becomes 11281, and with style 1 11282 becomes 11283.
  const UINT normal = style_ == 1 ? kStyle1Bitmap : kBitmap;
  const UINT bitmap = (item.itemState & ODS_SELECTED) != 0 ? normal + 1 : normal;
  DrawBitmapInControl(item.hwndItem, bitmap, 0, kAlignCentre, kDrawOnFace);
  if ((item.itemState & ODS_FOCUS) != 0) (void)DrawFocusRect(item.hDC, &item.rcItem);
}

void GFeatureTipWrapper::ShowReason() {
  OLWString text;
  OLWString title;
  (void)LoadResString(static_cast<UINT>(static_cast<uint16_t>(Tip().Reason())), text);
  (void)LoadResString(kTitle, title);
  (void)ShowMessage(DialogWindow(), text, title, MB_OK | MB_ICONINFORMATION);
}

// A dialog procedure hands back the result of WM_SETCURSOR through DWL_MSGRESULT. TRUE ends the
// processing there; otherwise the default handling could set another cursor over the hand.
int GFeatureTipWrapper::SetHandCursor() {
  (void)SetCursor(hand_);
  (void)SetWindowLongPtrW(DialogWindow(), DWL_MSGRESULT, TRUE);
  return 1;
}

int GFeatureTipWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM:
      if (LOWORD(wParam) == buttonId_ && lParam != 0) Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == buttonId_ && HIWORD(wParam) == BN_CLICKED) ShowReason();
      return SetHandCursor();
    case WM_SETCURSOR:
      return SetHandCursor();
    default:
      return 0;
  }
}
