#pragma once

#include "pipeline/commands/GVersionOnlyCommand.h"
#include "pipeline/graphics/GPointListGraphic.h"

// A closed polygon, drawn with the peripheral's DrawPolygon. Its points end on the point
// they start from: one that does not is closed at construction by putting a copy of its
// last point in front.
class GPolygonGraphic : public GVersionOnlyCommand<GPointListGraphic, 657> {
  using Level = GVersionOnlyCommand<GPointListGraphic, 657>;

 public:
  GPolygonGraphic() = default;
  GPolygonGraphic(const PointArray& points, MPersistentObject* state, const int32_t& id);
  GPolygonGraphic(const GPolygonGraphic& other) = default;

  [[nodiscard]] GPolygonGraphic* CreateSameKind() const override;
  [[nodiscard]] GPolygonGraphic* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint16_t Execute(GPeripheral* peripheral) override;
};
