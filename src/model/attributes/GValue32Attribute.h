/*
 * Declares an attribute that carries an unsigned 32-bit number through saving, restoring and
 * comparison.
 */
#pragma once

#include <cstdint>

#include "model/attributes/GAttribute.h"
#include "model/core/Persistable.h"

// An attribute holding one 32-bit value. It is applied to no peripheral.
class GValue32Attribute : public Persistable<GValue32Attribute, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 789;
  // Saved before the value and checked on restore; when the check fails, value_ keeps what it had.
  static constexpr uint32_t kVersion = 1;

  GValue32Attribute() = default;
  GValue32Attribute(uint32_t value, const int32_t& id) : Persistable(id), value_(value) {}
  GValue32Attribute(const GValue32Attribute& other) = default;
  GValue32Attribute& operator=(const GValue32Attribute& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  // GState looks for a child by this and the id together, so two of these with different ids can
  // stand side by side in one state.
  uint16_t KindId() const override;
  // Calls nothing and answers 0.
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  uint32_t Value() const { return value_; }
  void SetValue(uint32_t value) { value_ = value; }

 private:
  friend class PersistablePart<GValue32Attribute, GAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  // A default-constructed attribute therefore holds 0 until it is set or restored.
  uint32_t value_ = 0;
};

extern template class PersistablePart<GValue32Attribute, GAttribute>;
