#pragma once

#include <cstdint>

#include "model/graphics/GClip.h"
#include "model/graphics/GGraphicAttribute.h"

// The fill rule of a graphic state.
class GFillMode : public GGraphicAttribute {
 public:
  static constexpr uint16_t kClassId = 102;
  static constexpr uint32_t kVersion = 1;

  GFillMode() = default;
  GFillMode(int32_t rule, const int32_t& id) : GGraphicAttribute(id), rule_(rule) {}
  GFillMode(const GFillMode& other) = default;

  GFillMode* CreateSameKind() const override;
  GFillMode* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
  // Same class and rule; the attribute id is not compared.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  int32_t Rule() const { return rule_; }

 private:
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  int32_t rule_ = kUnspecifiedFillRule;
};
