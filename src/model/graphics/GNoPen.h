#pragma once

#include <cstdint>

#include "model/graphics/GPen.h"

// A pen that draws nothing.
class GNoPen : public GPen {
 public:
  static constexpr uint16_t kClassId = 202;
  static constexpr uint32_t kVersion = 1;

  // Width 0, id 0.
  GNoPen() : GPen(0, nullptr, 0) {}
  // Width 1.
  explicit GNoPen(const int32_t& id) : GPen(1, nullptr, id) {}
  GNoPen(const GNoPen& other) = default;

  GNoPen* CreateSameKind() const override;
  GNoPen* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
  // The pen's test, and this pen holds no paint.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;
};
