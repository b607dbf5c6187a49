#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/GdiObject.h"

namespace plat {

// A pixel value: 0x00RRGGBB, which is blue, green, red, 0 in memory (32-bit BGRA).
using Pixel = uint32_t;

inline constexpr Pixel PixelOf(COLORREF c) {
  return (static_cast<Pixel>(GetRValue(c)) << 16) | (static_cast<Pixel>(GetGValue(c)) << 8) |
         GetBValue(c);
}
inline constexpr COLORREF ColorOf(Pixel p) {
  return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}
inline constexpr Pixel kBlackPixel = 0x000000;
inline constexpr Pixel kWhitePixel = 0xFFFFFF;

// A bitmap: width x height pixels of 32 bits, or a monochrome bitmap whose pixels are
// only ever black or white. Rows are kept top row first, except in a bottom-up DIB
// section, whose bits the caller sees in the DIB's own row order.
class GdiBitmap : public GdiObject {
 public:
  enum class Rows { TopDown, BottomUp };

  GdiBitmap(int width, int height, int bitsPixel, Rows rows = Rows::TopDown);

  DWORD Type() const override { return OBJ_BITMAP; }
  int Describe(int size, void* out) const override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsMonochrome() const { return bitsPixel_ == 1; }
  int BitsPixel() const { return bitsPixel_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  Pixel Get(int x, int y) const { return pixels_[Index(x, y)]; }
  // Stores a pixel; a monochrome bitmap keeps the nearer of black and white.
  void Set(int x, int y, Pixel value) { pixels_[Index(x, y)] = Fit(value); }
  Pixel Fit(Pixel value) const;

  // The bits of a DIB section, in its own row order.
  void* Bits() { return pixels_.data(); }
  void SetDibSection() { dibSection_ = true; }

 private:
  size_t Index(int x, int y) const {
    const int row = rows_ == Rows::TopDown ? y : height_ - 1 - y;
    return static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }

  int width_;
  int height_;
  int bitsPixel_;
  Rows rows_;
  bool dibSection_ = false;
  std::vector<Pixel> pixels_;
};

}  // namespace plat
