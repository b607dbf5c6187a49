/*
 * Carries a rectangle as a point-list graphic that gives its base only bounds, and leaves the
 * drawing to the peripheral it is executed on.
 */
#pragma once

#include "pipeline/commands/GVersionOnlyCommand.h"
#include "pipeline/graphics/GPointListGraphic.h"

// A rectangle, drawn with the peripheral's DrawRectangle: bounds and no points.
class GRectangleGraphic : public GVersionOnlyCommand<GPointListGraphic, 659> {
  using Level = GVersionOnlyCommand<GPointListGraphic, 659>;

 public:
  GRectangleGraphic() = default;
  GRectangleGraphic(const GRect& rectangle, MPersistentObject* state, const int32_t& id)
      : Level(rectangle, state, id) {}
  GRectangleGraphic(const GRectangleGraphic& other) = default;

  // This and CreateCopy return an object straight from new, so dropping the result would lose it.
  [[nodiscard]] GRectangleGraphic* CreateSameKind() const override;
  [[nodiscard]] GRectangleGraphic* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint16_t Execute(GPeripheral* peripheral) override;
};
