#pragma once

#include <cstdint>

#include "model/attributes/GAttribute.h"
#include "model/core/Persistable.h"

// An attribute holding one signed 16-bit value: most features, options and switches of
// the settings and the device configuration are one.
class GValueAttribute : public Persistable<GValueAttribute, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 763;
  static constexpr uint32_t kVersion = 1;

  GValueAttribute() = default;
  GValueAttribute(int16_t value, const int32_t& id) : Persistable(id), value_(value) {}
  GValueAttribute(const GValueAttribute& other) = default;
  GValueAttribute& operator=(const GValueAttribute& other) = default;

  // Callers copy it by its own type, which the template cannot return.
  GValueAttribute* CreateSameKind() const override { return new GValueAttribute(); }
  GValueAttribute* CreateCopy() const override { return new GValueAttribute(*this); }
  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // Fixed, so that classes built on this one are matched with its values in states.
  uint16_t KindId() const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  int16_t Value() const { return value_; }
  int16_t SetValue(int16_t value) { return value_ = value; }
  void SetBoolValue(int32_t flag) { value_ = flag != 0 ? 1 : 0; }
  bool BoolValue() const { return value_ != 0; }
  bool IsZero() const { return value_ == 0; }

 private:
  friend class PersistablePart<GValueAttribute, GAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  int16_t value_ = 0;
};

extern template class PersistablePart<GValueAttribute, GAttribute>;
