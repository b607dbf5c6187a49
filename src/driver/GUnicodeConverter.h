#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

// The process-wide converter between Unicode and the character sets of the system's
// encodings, made once through the operating-system services factory. A factory that
// makes none (the Windows NT factory) leaves the accessor answering null, and it asks
// again on the next call; every caller copes with a null converter.
class GUnicodeConverter {
 public:
  GUnicodeConverter() = default;
  GUnicodeConverter(const GUnicodeConverter&) = delete;
  GUnicodeConverter& operator=(const GUnicodeConverter&) = delete;
  virtual ~GUnicodeConverter();

  // The converter, made on the first call that the factory answers; null while it
  // answers none or no factory is installed. A failed wait on the accessor's lock is
  // fatal error 301, a failed release fatal error 302.
  [[nodiscard]] static GUnicodeConverter* Instance();

  // The Unicode character of a code in the encoding.
  [[nodiscard]] virtual uint16_t ToUnicode(int encoding, uint16_t code) = 0;
  // The code in the encoding of a Unicode character.
  [[nodiscard]] virtual uint16_t FromUnicode(int encoding, uint16_t character) = 0;
  // Multibyte text of the system code page as wide characters, at most `capacity`;
  // answers the number written.
  [[nodiscard]] virtual int MultiByteToWide(const char* text, int length, WCHAR* output, int capacity) = 0;
};
