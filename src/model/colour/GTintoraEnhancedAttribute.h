#pragma once

#include <array>
#include <cstdint>

#include "model/colour/GTintoraAttribute.h"

// The user's colour-control choices, level 3: neutral-grey and halftone settings per
// object type, one edge-control and one sRGB colour setting for the page. The inherited
// level-1 tables are set by the constructors and copied by the copy constructor, but
// they are not stored, compared or assigned: these fields alone are the value.
class GTintoraEnhancedAttribute : public GTintoraAttribute {
 public:
  static constexpr uint16_t kClassId = 797;
  static constexpr uint32_t kVersion = 1;
  // The page as a whole, for the single page settings.
  static constexpr int32_t kPageObjectType = 3;
  static constexpr int32_t kUnwrittenKind = 4;
  // Text, graphics and photo neutral grey and halftone in turn, then edge control and
  // sRGB colour: the stored order and the order of the byte constructor.
  using StoredForm = std::array<uint8_t, 8>;

  GTintoraEnhancedAttribute() = default;
  explicit GTintoraEnhancedAttribute(const int32_t& id);
  GTintoraEnhancedAttribute(const int32_t& id, const StoredForm& settings);
  GTintoraEnhancedAttribute(const GTintoraEnhancedAttribute& other) = default;
  GTintoraEnhancedAttribute& operator=(const GTintoraEnhancedAttribute& other);

  GTintoraEnhancedAttribute* CreateSameKind() const override;
  GTintoraEnhancedAttribute* CreateCopy() const override;
  uint16_t ClassId() const override;
  uint32_t StoredSize() const override;
  void RestoreFromStream(OLInStream& stream) override;
  void RestoreFromFile(OLBinaryFile& file) override;
  void SaveToStream(OLOutStream& stream) const override;
  void SaveToFile(OLBinaryFile& file) const override;
  bool IsDerivedFrom(uint16_t classId) const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  // Kind 0 neutral grey and 1 halftone of object types 0-2, 2 edge control and 3 sRGB
  // colour whatever the object type (0-3), 4 accepted without effect. 1 when the
  // arguments are accepted, else 0 and nothing is touched; the page has no per-object
  // setting, so object type 3 with kind 0 or 1 is refused.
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
