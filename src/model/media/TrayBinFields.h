#pragma once
// The leading fields that trays and bins share, stored in the same order by both: the
// name, the number the rest of the system finds them by, two values kept for their own
// sake, the capacity and the level in sheets (-1 unknown).

#include <cstdint>

#include "model/core/FieldPersistence.h"
#include "ol/strings/OLCString.h"

namespace model {

struct TrayBinFields {
  static constexpr int32_t kUnknown = -1;
  // Name length, number, two values, capacity and level.
  static constexpr uint32_t kFixedBytes = kWordBytes + 2 + 4 * kWordBytes;

  OLCString name;
  int16_t number = 0;
  int32_t firstValue = 0;
  int32_t secondValue = 0;
  int32_t capacity = kUnknown;
  int32_t level = kUnknown;

  uint32_t StoredSize() const { return kFixedBytes + name.Length(); }

  template <class Medium>
  void Save(Medium& medium) const {
    WriteField(medium, name);
    WriteField(medium, number);
    WriteField(medium, firstValue);
    WriteField(medium, secondValue);
    WriteField(medium, capacity);
    WriteField(medium, level);
  }

  // False when a field did not arrive; the fields read so far are then meaningless.
  template <class Medium>
  bool Restore(Medium& medium) {
    return ReadField(medium, name) && ReadField(medium, number) && ReadField(medium, firstValue) &&
           ReadField(medium, secondValue) && ReadField(medium, capacity) && ReadField(medium, level);
  }

  bool operator==(const TrayBinFields& other) const = default;

  // The level as an absolute number of sheets (0 to capacity - 1) or as a percentage of
  // a known positive capacity (0 to 100). False, with the level unchanged, for anything
  // else.
  bool SetLevel(int32_t value, bool isPercentage);
};

}  // namespace model
