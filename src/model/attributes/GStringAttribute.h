#pragma once

#include <cstdint>

#include "model/attributes/GAttribute.h"
#include "ol/strings/OLCString.h"

// An attribute holding one narrow string.
class GStringAttribute : public GAttribute {
 public:
  static constexpr uint16_t kClassId = 776;
  static constexpr uint32_t kVersion = 1;

  GStringAttribute() = default;
  // A null text gives the empty string.
  GStringAttribute(const char* value, const int32_t& id) : GAttribute(id), value_(value) {}
  GStringAttribute(const OLCString& value, const int32_t& id) : GAttribute(id), value_(value) {}
  GStringAttribute(const GStringAttribute& other) = default;
  GStringAttribute& operator=(const GStringAttribute& other) = default;

  GStringAttribute* CreateSameKind() const override;
  GStringAttribute* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  const OLCString& Value() const { return value_; }
  void SetValue(const OLCString& value) { value_ = value; }
  // A null text gives the empty string.
  void SetValue(const char* value) { value_ = OLCString(value); }

 private:
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  OLCString value_;
};
