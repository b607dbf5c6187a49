#pragma once

#include <array>
#include <cstdint>

#include "model/colour/GTintoraAttribute.h"

// The user's colour-control choices, level 4: neutral-grey, halftone and sRGB-extension
// settings per object type and one edge-control setting for the page. Like level 3 it
// keeps the inherited level-1 tables out of its value.
class GTintoraEnhancedAttributeVer2 : public GTintoraAttribute {
 public:
  static constexpr uint16_t kClassId = 1201;
  static constexpr uint32_t kVersion = 1;
  static constexpr int32_t kPageObjectType = 3;
  static constexpr int32_t kUnwrittenKind = 4;
  // Text, graphics and photo neutral grey, halftone and sRGB extension in turn, then
  // edge control: the stored order and the order of the byte constructor.
  using StoredForm = std::array<uint8_t, 10>;

  GTintoraEnhancedAttributeVer2() = default;
  explicit GTintoraEnhancedAttributeVer2(const int32_t& id);
  GTintoraEnhancedAttributeVer2(const int32_t& id, const StoredForm& settings);
  GTintoraEnhancedAttributeVer2(const GTintoraEnhancedAttributeVer2& other) = default;
  GTintoraEnhancedAttributeVer2& operator=(const GTintoraEnhancedAttributeVer2& other);

  GTintoraEnhancedAttributeVer2* CreateSameKind() const override;
  GTintoraEnhancedAttributeVer2* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  // Kind 0 neutral grey, 1 halftone and 3 sRGB extension of object types 0-2, 2 edge
  // control whatever the object type (0-3), 4 accepted without effect. Object type 3
  // with a per-object kind is refused.
  int32_t GetValue(int32_t objectType, int32_t kind, uint8_t* result) const;
  int32_t SetValue(int32_t objectType, int32_t kind, uint8_t value);

  bool SameValues(const GTintoraAttribute* other) const;
  void CopyValues(const GTintoraAttribute* other);

 private:
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  StoredForm settings_{};
};
