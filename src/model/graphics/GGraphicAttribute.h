#pragma once

#include <cstdint>

#include "model/attributes/GAttribute.h"
#include "model/core/PersistablePart.h"

// The abstract base of the graphic-state attributes that a graphic bundle holds (pens,
// brushes, caps, joints, clips, fill modes, raster operations) and of the colour-control
// attributes. It adds only its version word to the attribute's stored part.
class GGraphicAttribute : public PersistablePart<GGraphicAttribute, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 754;
  static constexpr uint32_t kVersion = 1;

  GGraphicAttribute() = default;
  explicit GGraphicAttribute(const int32_t& id) : PersistablePart(id) {}
  GGraphicAttribute(const GGraphicAttribute& other) = default;
  GGraphicAttribute& operator=(const GGraphicAttribute& other) = default;
  ~GGraphicAttribute() override = default;

  uint32_t StoredSize() const override;
  // Same attribute id; subclasses add their class test and fields.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

 private:
  friend class PersistablePart<GGraphicAttribute, GAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
};

extern template class PersistablePart<GGraphicAttribute, GAttribute>;
