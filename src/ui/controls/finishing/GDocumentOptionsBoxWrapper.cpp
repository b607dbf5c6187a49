#include "ui/controls/finishing/GDocumentOptionsBoxWrapper.h"

#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {
    {GDocumentOptionsBoxWrapper::kDocumentOptions, -1}, {GDocumentOptionsBoxWrapper::kPrintQuality, -1}, {0, 0}};

}  // namespace

GDocumentOptionsBoxWrapper::GDocumentOptionsBoxWrapper(std::unique_ptr<GDocumentOptionsBoxFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

void GDocumentOptionsBoxWrapper::UpdateState() {
  HWND frame = GetDlgItem(DialogWindow(), kDocumentOptions);
  if (frame == nullptr) return;
  RECT top{0, static_cast<const GDocumentOptionsBoxFeature&>(*Feature()).TopEdge(), 0, 0};
  (void)MapDialogRect(DialogWindow(), &top);
  RECT placed{};
  (void)GetWindowRect(frame, &placed);
  POINT corners[2] = {{placed.left, placed.top}, {placed.right, placed.bottom}};
  for (POINT& corner : corners) (void)ScreenToClient(DialogWindow(), &corner);
  const bool empty = top.top >= corners[1].y;
  if (!empty) (void)MoveWindow(frame, corners[0].x, top.top, corners[1].x - corners[0].x, corners[1].y - top.top, TRUE);
  (void)ShowWindow(frame, empty ? SW_HIDE : SW_SHOW);
}
