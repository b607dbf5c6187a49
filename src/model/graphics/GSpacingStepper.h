#pragma once

#include <cstdint>

// Hands out whole units per call and carries the remainder forward, so that the shares
// of all calls add up to the total exactly.
struct GSpacingStepper {
  int16_t step = 0;       // whole units handed out on every call
  int16_t error = 1;      // remainder accumulator
  int16_t decrement = 0;  // subtracted from the error on every call
  int16_t count = 0;      // calls left; 0 means exhausted
  int16_t reload = 0;     // added back to the error when it drops to 0 or below
};
