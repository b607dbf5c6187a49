#pragma once

#include "model/core/MPersistentComposite.h"

// A composite that does not take a second object equivalent to a child it already
// holds (configurations themselves excepted): the attribute set of every peripheral.
class GConfiguration : public MPersistentComposite {
 public:
  static constexpr uint16_t kClassId = 759;
  static constexpr uint32_t kVersion = 1;

  GConfiguration() = default;
  explicit GConfiguration(const int32_t& id);
  GConfiguration(const GConfiguration& other) = default;
  GConfiguration& operator=(const GConfiguration& other) = default;

  GConfiguration* CreateSameKind() const override;
  GConfiguration* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
  // Deletes an object equivalent to one of the children (not looking deeper) unless it
  // is a configuration; an object that is already a child stays as it is.
  void Add(MPersistentObject* object) override;
};
