/*
 * Paints a masked bitmap into one owner-drawn control whenever a full redraw is asked for.
 */
#include "ui/controls/effects/GBitmapHeadingWrapper.h"

#include "ui/utilities/ControlBitmaps.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GBitmapHeadingWrapper::kHeading, -1}, {0, 0}};
constexpr int kCentredVertically = kAlignCentreVertically;

}  // namespace

GBitmapHeadingWrapper::GBitmapHeadingWrapper(std::unique_ptr<GFeature> feature) : GControlWrapper(std::move(feature), kHelpMap) {}

int GBitmapHeadingWrapper::OnMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_DRAWITEM || lParam == 0) return 0;
  const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  // The id is tested because a dialog gets WM_DRAWITEM for each of its owner-drawn controls, not
  // just for this one.
  if (item.CtlID == kHeading && item.itemAction == ODA_DRAWENTIRE) {
    DrawBitmapInControl(item.hwndItem, kBitmap, kMask, kCentredVertically, kDrawTransparent);
  }
  return 0;
}
