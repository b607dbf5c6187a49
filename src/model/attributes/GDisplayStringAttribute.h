/*
 * Declares an attribute that owns its display string by value. Readers get a const reference and
 * writers have their string copied in, so the member itself is never replaced or handed over.
 */
#pragma once

#include <cstdint>

#include "model/attributes/GAttribute.h"
#include "model/attributes/GDisplayString.h"
#include "model/core/Persistable.h"

// An attribute carrying a display string, such as the About box entries.
class GDisplayStringAttribute : public Persistable<GDisplayStringAttribute, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 787;
  static constexpr uint32_t kVersion = 1;

  GDisplayStringAttribute();
  GDisplayStringAttribute(const int32_t& id, uint16_t stringId, const char* text, const char* moduleName);
  GDisplayStringAttribute(uint16_t stringId, const char* text, const char* moduleName);
  GDisplayStringAttribute(const GDisplayStringAttribute& other);
  GDisplayStringAttribute& operator=(const GDisplayStringAttribute& other);

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // Calls nothing and answers 0.
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  // The reference lives as long as the attribute and shows later changes made by SetDisplayString.
  const GDisplayString& DisplayString() const { return displayString_; }
  void SetDisplayString(const GDisplayString& displayString) { displayString_ = displayString; }

 private:
  // The template needs this to reach the private SaveOwnPart and RestoreOwnPart.
  friend class PersistablePart<GDisplayStringAttribute, GAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  GDisplayString displayString_;
};

// The instantiation is in the .cpp file, where the bodies of the private templates are visible.
extern template class PersistablePart<GDisplayStringAttribute, GAttribute>;
