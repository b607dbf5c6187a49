/*
 * Stores either depth as one 32-bit value per pixel, starting out black, and reports the bitmap in
 * a BITMAP record.
 */
#include "platform/gdi/GdiBitmap.h"

#include <cstring>

namespace plat {

GdiBitmap::GdiBitmap(int width, int height, int bitsPixel, Rows rows)
    : width_(width),
      height_(height),
      bitsPixel_(bitsPixel == 1 ? 1 : 32),
      rows_(rows),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height),
              kBlackPixel) {}

int GdiBitmap::Describe(int size, void* out) const {
  const int needed = static_cast<int>(sizeof(BITMAP));
  if (out == nullptr) return needed;
  if (size < needed) return 0;
  BITMAP record{};
  record.bmWidth = width_;
  record.bmHeight = height_;
  // A monochrome row is reported as packed bits padded to 16: a width of 17 gives 4 bytes,
  // whatever the storage here takes.
  record.bmWidthBytes = bitsPixel_ == 1 ? ((width_ + 15) / 16) * 2 : width_ * 4;
  record.bmPlanes = 1;
  record.bmBitsPixel = static_cast<WORD>(bitsPixel_);
  record.bmBits = dibSection_ ? const_cast<Pixel*>(pixels_.data()) : nullptr;
  std::memcpy(out, &record, sizeof record);
  return needed;
}

Pixel GdiBitmap::Fit(Pixel value) const {
  if (bitsPixel_ != 1) return value & 0xFFFFFF;
  // White needs a channel average of at least 128: 0x808080 sums to 384 and turns white, 0x7F8080
  // sums to 383 and turns black.
  const int sum = static_cast<int>((value >> 16) & 0xFF) + static_cast<int>((value >> 8) & 0xFF) +
                  static_cast<int>(value & 0xFF);
  return sum >= 3 * 128 ? kWhitePixel : kBlackPixel;
}

}  // namespace plat
