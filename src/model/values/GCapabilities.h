#pragma once

#include <cstdint>

#include "model/core/MPersistentObject.h"
#include "model/core/Persistable.h"
#include "ol/collections/OLBitVector.h"

// A persistent set of capability numbers held as a bit vector: number n is in the set
// when bit n is set. What each number means belongs to the code that asks.
class GCapabilities : public Persistable<GCapabilities, MPersistentObject> {
 public:
  static constexpr uint16_t kClassId = 1003;
  static constexpr uint32_t kVersion = 1;

  GCapabilities() : GCapabilities(0) {}
  explicit GCapabilities(const int32_t& id) : GCapabilities(id, 0) {}
  // That many clear bits.
  GCapabilities(const int32_t& id, uint32_t bitCount);
  GCapabilities(const int32_t& id, uint32_t bitCount, uint16_t number);
  // Every number of the array set; the vector grows to the largest number + 1 when
  // that is beyond the bit count.
  GCapabilities(const int32_t& id, uint32_t bitCount, const uint16_t* numbers, uint16_t count);
  GCapabilities(const GCapabilities& other) = default;
  GCapabilities& operator=(const GCapabilities& other) = default;

  uint32_t StoredSize() const override;
  bool IsEquivalentTo(const MPersistentObject* other) const override;

  // Grows the vector to number + 1 bits when the number is beyond it, then sets the bit.
  void Set(uint16_t number);
  // A number beyond the vector is ignored.
  void Clear(uint16_t number);
  void ClearList(const uint16_t* numbers, uint16_t count);
  bool IsSet(uint16_t number) const;
  // Every number below the bit count.
  bool AllInRange(const uint16_t* numbers, uint16_t count) const;
  // Every number in range and set; true for an empty array.
  bool AllSet(const uint16_t* numbers, uint16_t count) const;
  // Some number in range and set.
  bool AnySet(const uint16_t* numbers, uint16_t count) const;

  uint32_t BitCount() const { return bits_.BitCount(); }
  uint32_t CountSet() const { return bits_.CountSetBits(); }
  const OLBitVector& Bits() const { return bits_; }

 private:
  friend class PersistablePart<GCapabilities, MPersistentObject>;
  template <class Medium>
  void SaveOwnPart(Medium& medium) const;
  template <class Medium>
  void RestoreOwnPart(Medium& medium);

  OLBitVector bits_;
};

extern template class PersistablePart<GCapabilities, MPersistentObject>;
