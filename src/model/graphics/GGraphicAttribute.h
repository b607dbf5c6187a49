#pragma once

#include <cstdint>

#include "model/attributes/GAttribute.h"

// The abstract base of the graphic-state attributes that a graphic bundle holds (pens,
// brushes, caps, joints, clips, fill modes, raster operations) and of the colour-control
// attributes. It adds only its version word to the attribute's stored part.
class GGraphicAttribute : public GAttribute {
 public:
  static constexpr uint16_t kClassId = 754;
  static constexpr uint32_t kVersion = 1;

  GGraphicAttribute() = default;
  explicit GGraphicAttribute(const int32_t& id) : GAttribute(id) {}
  GGraphicAttribute(const GGraphicAttribute& other) = default;
  GGraphicAttribute& operator=(const GGraphicAttribute& other) = default;
  ~GGraphicAttribute() override = default;

  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
  // Same attribute id; subclasses add their class test and fields.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
};
