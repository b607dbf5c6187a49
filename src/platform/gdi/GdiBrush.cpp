/*
 * Decides the colour a brush gives to a pixel, where an empty answer means that nothing is
 * painted, and copies out its LOGBRUSH record.
 */
#include "platform/gdi/GdiBrush.h"

#include <cstring>

namespace plat {

int GdiBrush::Describe(int size, void* out) const {
  const int needed = static_cast<int>(sizeof(LOGBRUSH));
  if (out == nullptr) return needed;
  if (size < needed) return 0;
  std::memcpy(out, &brush_, sizeof brush_);
  return needed;
}

std::optional<Pixel> GdiBrush::At(int x, int y, std::optional<Pixel> background) const {
  if (IsNull()) return std::nullopt;
  if (brush_.lbStyle != BS_HATCHED || HatchCovers(x, y)) return PixelOf(brush_.lbColor);
  return background;
}

bool GdiBrush::HatchCovers(int x, int y) const {
  // The hatch repeats every 8 pixels, also at negative coordinates: both -1 and 15 give 7, so the
  // pattern has no seam at zero.
  const int cx = x & 7;
  const int cy = y & 7;
  switch (static_cast<int>(brush_.lbHatch)) {
    case HS_HORIZONTAL: return cy == 7;
    case HS_VERTICAL: return cx == 7;
    case HS_FDIAGONAL: return cx == cy;
    case HS_BDIAGONAL: return cx == 7 - cy;
    case HS_CROSS: return cx == 7 || cy == 7;
    case HS_DIAGCROSS: return cx == cy || cx == 7 - cy;
    default: return true;
  }
}

}  // namespace plat
