#pragma once

#include <memory>

#include "ui/wrappers/GControlWrapper.h"

// The pictures beside the Custom Paper Size dialog's width and height: a sheet with an
// arrow across it, drawn from the resource module's bitmaps into owner-drawn statics.
class GDimensionPicturesWrapper : public GControlWrapper {
 public:
  static constexpr int kWidthPicture = 11413;
  static constexpr int kWidthPictureAlternate = 11414;
  static constexpr int kHeightPicture = 11423;
  static constexpr int kHeightPictureAlternate = 11424;
  static constexpr UINT kWidthBitmap = 11415;
  static constexpr UINT kWidthMask = 11416;
  static constexpr UINT kHeightBitmap = 11425;
  static constexpr UINT kHeightMask = 11426;

  explicit GDimensionPicturesWrapper(std::unique_ptr<GFeature> feature);

  // Draws on WM_DRAWITEM and reports the message as not handled.
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int) override {}
  void OnCommand() override {}
  void UpdateState() override {}
};
