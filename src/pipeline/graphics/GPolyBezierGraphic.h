#pragma once

#include "pipeline/commands/GVersionOnlyCommand.h"
#include "pipeline/graphics/GPointListGraphic.h"

// A run of Bezier segments, drawn with the peripheral's DrawPolyBezier. The first point
// given is the start point (the first extra point); the rest form segments of two
// control points and an end point. The closed flag travels with copies only.
class GPolyBezierGraphic : public GVersionOnlyCommand<GPointListGraphic, 653> {
  using Level = GVersionOnlyCommand<GPointListGraphic, 653>;

 public:
  GPolyBezierGraphic() = default;
  GPolyBezierGraphic(const PointArray& points, MPersistentObject* state, const int32_t& id);
  GPolyBezierGraphic(const GPolyBezierGraphic& other) = default;

  [[nodiscard]] GPolyBezierGraphic* CreateSameKind() const override;
  [[nodiscard]] GPolyBezierGraphic* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint16_t Execute(GPeripheral* peripheral) override;

  bool IsClosed() const { return closed_ != 0; }
  void SetClosed(bool closed) { closed_ = closed ? 1 : 0; }

 private:
  int32_t closed_ = 0;
};
