/*
 * Declares an attribute whose value is a string kept by value, with its own stored part and its
 * own comparison.
 */
#pragma once

#include <cstdint>

#include "model/attributes/GAttribute.h"
#include "model/core/Persistable.h"
#include "ol/strings/OLCString.h"

// An attribute holding one narrow string.
class GStringAttribute : public Persistable<GStringAttribute, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 776;
  // Written ahead of the string and handed to ReadVersion on restore, so it belongs to the layout
  // that SaveOwnPart and RestoreOwnPart share.
  static constexpr uint32_t kVersion = 1;

  GStringAttribute() = default;
  // A null text gives the empty string.
  GStringAttribute(const char* value, const int32_t& id) : Persistable(id), value_(value) {}
  GStringAttribute(const OLCString& value, const int32_t& id) : Persistable(id), value_(value) {}
  GStringAttribute(const GStringAttribute& other) = default;
  GStringAttribute& operator=(const GStringAttribute& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  // The reference points into the attribute: it shows later SetValue calls and ends with the
  // attribute.
  const OLCString& Value() const { return value_; }
  void SetValue(const OLCString& value) { value_ = value; }
  // A null text gives the empty string.
  void SetValue(const char* value) { value_ = OLCString(value); }

 private:
  // Lets the base part reach the private save and restore templates below.
  friend class PersistablePart<GStringAttribute, GAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  OLCString value_;
};

extern template class PersistablePart<GStringAttribute, GAttribute>;
