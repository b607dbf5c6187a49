#pragma once

#include <cstdint>

#include "model/attributes/GAttribute.h"
#include "model/core/Persistable.h"

// An attribute holding a signed 16-bit value inside [minimum, maximum], moved by a step.
// The value never leaves the range: every change is clamped to its bounds.
class GRangeAttribute : public Persistable<GRangeAttribute, GAttribute> {
 public:
  static constexpr uint16_t kClassId = 762;
  static constexpr uint32_t kVersion = 1;

  GRangeAttribute() = default;
  // A maximum below the minimum becomes the minimum, the value is clamped into the range
  // and a step of 0 becomes 1.
  GRangeAttribute(int16_t minimum, int16_t maximum, int16_t step, int16_t value, const int32_t& id);
  GRangeAttribute(const GRangeAttribute& other) = default;
  GRangeAttribute& operator=(const GRangeAttribute& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;
  uint16_t KindId() const override;
  uint16_t ApplyTo(GPeripheral* peripheral) override;

  int16_t Min() const { return minimum_; }
  int16_t Max() const { return maximum_; }
  int16_t Step() const { return step_; }
  int16_t Value() const { return value_; }
  void SetValue(int16_t value) { value_ = Clamped(value); }
  // The bounds never cross: a minimum above the maximum becomes the maximum and a
  // maximum below the minimum the minimum. The value stays as it is.
  void SetMin(int16_t minimum) { minimum_ = minimum > maximum_ ? maximum_ : minimum; }
  void SetMax(int16_t maximum) { maximum_ = maximum < minimum_ ? minimum_ : maximum; }
  void SetStep(int16_t step) { step_ = step; }
  // One step up or down, stopping at the bound rather than wrapping around.
  void Increment() { value_ = Clamped(int32_t{value_} + step_); }
  void Decrement() { value_ = Clamped(int32_t{value_} - step_); }
  bool InRange(int16_t value) const { return minimum_ <= value && value <= maximum_; }

 private:
  friend class PersistablePart<GRangeAttribute, GAttribute>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  // Minimum, maximum, step and value as stored; false, changing nothing, when the bounds cross.
  bool TakeStored(const int16_t (&fields)[4]);
  int16_t Clamped(int32_t value) const;

  int16_t minimum_ = 0;
  int16_t maximum_ = 0;
  int16_t step_ = 1;
  int16_t value_ = 0;
};

extern template class PersistablePart<GRangeAttribute, GAttribute>;
