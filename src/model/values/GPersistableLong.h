#pragma once

#include <cstdint>

#include "model/values/GPersistableNumber.h"

// A boxed signed 32-bit number. A copy keeps the id and the serial number.
class GPersistableLong : public GPersistableNumber<GPersistableLong, int32_t, 777> {
 public:
  using GPersistableNumber::GPersistableNumber;
};
