#pragma once

#include <cstdint>

#include "model/graphics/GBrush.h"

// A brush that fills nothing.
class GNoBrush : public GBrush {
 public:
  static constexpr uint16_t kClassId = 252;
  static constexpr uint32_t kVersion = 1;

  GNoBrush() = default;
  explicit GNoBrush(const int32_t& id) : GBrush(nullptr, id) {}
  GNoBrush(const GNoBrush& other) = default;

  GNoBrush* CreateSameKind() const override;
  GNoBrush* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
  // Same class and attribute id.
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;
};
