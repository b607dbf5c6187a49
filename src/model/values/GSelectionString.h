#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "ol/strings/OLCString.h"

// A 16-bit selection value with its narrow text.
class GSelectionString : public MPersistentObject {
 public:
  static constexpr uint16_t kClassId = 1008;
  static constexpr uint32_t kVersion = 1;

  GSelectionString() = default;
  // A null text gives the empty string.
  GSelectionString(const char* text, int16_t value, const int32_t& id)
      : MPersistentObject(id), value_(value), text_(text) {}
  GSelectionString(const GSelectionString& other) = default;
  GSelectionString& operator=(const GSelectionString& other) = default;

  GSelectionString* CreateSameKind() const override;
  GSelectionString* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  const OLCString& Text() const { return text_; }
  int16_t Value() const { return value_; }

 private:
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  int16_t value_ = 0;
  OLCString text_;
};
