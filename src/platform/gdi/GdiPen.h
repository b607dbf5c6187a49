#pragma once

#include "platform/gdi/GdiObject.h"

namespace plat {

// A pen: style (solid, dashed, dotted, null, inside frame), width in logical units
// (0 and 1 draw one device pixel wide) and colour.
class GdiPen : public GdiObject {
 public:
  // The length of every style's on-off pattern divides this.
  static constexpr int kPatternPeriod = 24;

  explicit GdiPen(const LOGPEN& pen) : pen_(pen) {}

  DWORD Type() const override { return OBJ_PEN; }
  int Describe(int size, void* out) const override;

  int Style() const { return static_cast<int>(pen_.lopnStyle) & PS_STYLE_MASK; }
  int Width() const { return pen_.lopnWidth.x; }
  COLORREF Color() const { return pen_.lopnColor; }
  bool IsNull() const { return Style() == PS_NULL; }
  // Whether the pixel at a position along a line (counted from its start) is drawn.
  bool DrawsAt(int step) const;

 private:
  LOGPEN pen_;
};

}  // namespace plat
