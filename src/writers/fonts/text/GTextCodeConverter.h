#pragma once

#include <cstdint>

// The character-set conversions a text string needs when it changes encoding: a code of
// an encoding to Unicode and back. The print-time side supplies one over the system's
// converter; a code that has no counterpart converts to 0.
class GTextCodeConverter {
 public:
  virtual ~GTextCodeConverter() = default;
  virtual uint16_t ToUnicode(int32_t encoding, uint16_t code) const = 0;
  virtual uint16_t FromUnicode(int32_t encoding, uint16_t code) const = 0;
};
