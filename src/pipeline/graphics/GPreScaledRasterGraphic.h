#pragma once

#include <cstdint>

#include "model/core/ConcretePersistable.h"
#include "pipeline/graphics/GRasterGraphic.h"

// A raster graphic whose bitmap is at device resolution already: the writers skip their
// scaling stage. Stored as a raster graphic.
class GPreScaledRasterGraphic : public ConcretePersistable<GPreScaledRasterGraphic, GRasterGraphic> {
 public:
  static constexpr uint16_t kClassId = 609;

  using ConcretePersistable::ConcretePersistable;
  GPreScaledRasterGraphic() = default;
  GPreScaledRasterGraphic(const GPreScaledRasterGraphic& other) = default;

  bool IsDerivedFrom(uint16_t classId) const override {
    return classId == kClassId || GRasterGraphic::IsDerivedFrom(classId);
  }
  int32_t IsPreScaled() const override;
};
