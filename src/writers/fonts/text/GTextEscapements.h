#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"

class GAngle;

// The advance of every character of a text run, as x and y offsets in device units. An
// absent array stands for all zeros. The arrays are always the object's own: a text
// graphic keeps its escapements while the caller's arrays come and go.
class GTextEscapements : public Persistable<GTextEscapements, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 803;
  static constexpr uint32_t kVersion = 1;
  using Advances = std::optional<std::vector<int16_t>>;

  GTextEscapements() = default;
  // Each given array is cut or padded with zeros to the count.
  GTextEscapements(Advances x, Advances y, uint16_t count);
  // The advances along a baseline at the angle: exact along the axes; at any other angle
  // rounded on the running total, so that the offsets add up to the rounded end position.
  GTextEscapements(const GAngle& angle, std::span<const int16_t> advances);
  GTextEscapements(const GTextEscapements& other) = default;
  GTextEscapements& operator=(const GTextEscapements&) = delete;

  uint32_t StoredSize() const override;
  // Same class and id, count, and arrays both absent or equal.
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // The number of characters (Count is the child count of every model object).
  uint16_t CharacterCount() const { return count_; }
  // 0 where the array is absent or i lies beyond it.
  int16_t XAdvance(uint32_t i) const { return At(x_, i); }
  int16_t YAdvance(uint32_t i) const { return At(y_, i); }
  const int16_t* XAdvances() const { return x_ ? x_->data() : nullptr; }
  const int16_t* YAdvances() const { return y_ ? y_->data() : nullptr; }
  // A non-zero value makes a missing array (of zeros) first; an index beyond the count
  // changes nothing.
  void SetXAdvance(uint32_t i, int16_t value) { Set(x_, i, value); }
  void SetYAdvance(uint32_t i, int16_t value) { Set(y_, i, value); }

 private:
  friend class PersistablePart<GTextEscapements, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);
  static int16_t At(const Advances& advances, uint32_t i) {
    return advances && i < advances->size() ? (*advances)[i] : 0;
  }
  void Set(Advances& advances, uint32_t i, int16_t value);

  Advances x_;
  Advances y_;
  uint16_t count_ = 0;
};

extern template class PersistablePart<GTextEscapements, MPersistentObject>;
