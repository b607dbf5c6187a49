/*
 * Paints the width and height pictures of a dialog when Windows asks for their owner-drawn
 * controls. WM_DRAWITEM reaches OnMessage, which sorts the control id into the width pair or the
 * height pair and draws that pair's bitmap through its mask. Nothing is remembered between calls,
 * so a redraw depends on the message and the fixed resource ids alone.
 */
#include "ui/controls/custompaper/GDimensionPicturesWrapper.h"

#include "ui/utilities/ControlBitmaps.h"

namespace {

// The base class gets this table without a count, so the {0, 0} entry has to stay last.
constexpr GControlHelpEntry kHelpMap[] = {{GDimensionPicturesWrapper::kWidthPicture, -1},
                                          {GDimensionPicturesWrapper::kWidthPictureAlternate, -1},
                                          {GDimensionPicturesWrapper::kHeightPicture, -1},
                                          {GDimensionPicturesWrapper::kHeightPictureAlternate, -1},
                                          {0, 0}};

bool IsWidthPicture(UINT id) {
  return id == GDimensionPicturesWrapper::kWidthPicture || id == GDimensionPicturesWrapper::kWidthPictureAlternate;
}

bool IsHeightPicture(UINT id) {
  return id == GDimensionPicturesWrapper::kHeightPicture || id == GDimensionPicturesWrapper::kHeightPictureAlternate;
}

}  // namespace

GDimensionPicturesWrapper::GDimensionPicturesWrapper(std::unique_ptr<GFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

int GDimensionPicturesWrapper::OnMessage(UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_DRAWITEM || lParam == 0) return 0;
  const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  // Focus and selection changes arrive as other actions and need no repainting of a still picture.
  if (item.itemAction != ODA_DRAWENTIRE) return 0;
  if (IsWidthPicture(item.CtlID)) DrawBitmapInControl(item.hwndItem, kWidthBitmap, kWidthMask, kAlignCentre, kDrawTransparent);
  if (IsHeightPicture(item.CtlID)) DrawBitmapInControl(item.hwndItem, kHeightBitmap, kHeightMask, kAlignCentre, kDrawTransparent);
  return 0;
}
