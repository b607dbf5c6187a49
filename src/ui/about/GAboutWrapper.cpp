/*
 * Paints an owner-drawn control on WM_DRAWITEM and runs the About box when BN_CLICKED arrives for
 * it; messages of other controls are ignored.
 */
#include "ui/about/GAboutWrapper.h"

#include "platform/gdi/Gdi32.h"
#include "ui/utilities/ControlBitmaps.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GAboutWrapper::kBanner, 0}, {0, 0}};

void DrawBanner(const DRAWITEMSTRUCT& item) {
  if (item.itemAction == ODA_DRAWENTIRE) {
    DrawBitmapInControl(item.hwndItem, GAboutWrapper::kBannerBitmap, GAboutWrapper::kBannerMask,
                        kAlignCentreVertically, kDrawTransparent);
    return;
  }
  // DrawFocusRect works by XOR, so a second call with the same rectangle erases the first; the
  // width must therefore stay constant between calls.
  RECT focus = item.rcItem;
  focus.right = focus.left + GAboutWrapper::kFocusWidth;
  (void)DrawFocusRect(item.hDC, &focus);
}

}  // namespace

GAboutWrapper::GAboutWrapper(std::unique_ptr<GAboutFeature> feature) : GControlWrapper(std::move(feature), kHelpMap) {}

int GAboutWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_DRAWITEM and WM_COMMAND both carry the control id in the low word of wParam, so one test
  // serves both.
  if (LOWORD(wParam) != kBanner) return 0;
  if (message == WM_DRAWITEM && lParam != 0) DrawBanner(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) (void)About().ShowAboutBox(DialogWindow(), GAboutFeature::kDialogId);
  return 0;
}
