#pragma once

#include <cstdint>

#include "model/values/GPersistableNumber.h"

// A boxed unsigned 32-bit number, the key of the font-code maps. A copy keeps the id and
// the serial number.
class GPersistableULong : public GPersistableNumber<GPersistableULong, uint32_t, 778> {
 public:
  using GPersistableNumber::GPersistableNumber;
};
