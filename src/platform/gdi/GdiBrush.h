#pragma once

#include <optional>

#include "platform/gdi/GdiBitmap.h"

namespace plat {

// A brush: solid, hatched (8 x 8 patterns aligned on the device origin) or null.
class GdiBrush : public GdiObject {
 public:
  explicit GdiBrush(const LOGBRUSH& brush) : brush_(brush) {}

  DWORD Type() const override { return OBJ_BRUSH; }
  int Describe(int size, void* out) const override;

  bool IsNull() const { return brush_.lbStyle == BS_NULL; }
  COLORREF Color() const { return brush_.lbColor; }
  // The brush's pixel at a device position: the colour, or for a hatched brush its
  // background where the hatch has no line (none when the background is transparent).
  std::optional<Pixel> At(int x, int y, std::optional<Pixel> background) const;

 private:
  bool HatchCovers(int x, int y) const;

  LOGBRUSH brush_;
};

}  // namespace plat
