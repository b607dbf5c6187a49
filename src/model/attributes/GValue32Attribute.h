#pragma once

#include <cstdint>

#include "model/attributes/GAttribute.h"

// An attribute holding one 32-bit value. It is applied to no peripheral.
class GValue32Attribute : public GAttribute {
 public:
  static constexpr uint16_t kClassId = 789;
  static constexpr uint32_t kVersion = 1;

  GValue32Attribute() = default;
  GValue32Attribute(uint32_t value, const int32_t& id) : GAttribute(id), value_(value) {}
  GValue32Attribute(const GValue32Attribute& other) = default;
  GValue32Attribute& operator=(const GValue32Attribute& other) = default;

  GValue32Attribute* CreateSameKind() const override;
  GValue32Attribute* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t KindId() const override;
  // Calls nothing and answers 0.
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  uint32_t Value() const { return value_; }
  void SetValue(uint32_t value) { value_ = value; }

 private:
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  uint32_t value_ = 0;
};
