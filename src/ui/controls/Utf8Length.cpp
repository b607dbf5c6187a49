/*
 * Adds up UTF-8 sizes one UTF-16 unit at a time, so a surrogate pair counts 6.
 */
#include "ui/controls/Utf8Length.h"

uint32_t Utf8Length(const char16_t* begin, const char16_t* end) {
  uint32_t bytes = 0;
  for (const char16_t* at = begin; at != nullptr && at < end; ++at) {
    bytes += *at < 0x80 ? 1 : (*at < 0x800 ? 2 : 3);
  }
  return bytes;
}
