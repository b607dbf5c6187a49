#pragma once

#include <cstdint>

#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"

class MPersistentObject;

// The four watermarks a printer starts with ("(none)", Confidential, SAMPLE and Draft),
// their names, texts and sizes taken from the resource module's strings, their font
// chosen for the resource module's code page.
class GDefaultWatermarks {
 public:
  // The level of shade and colour when the settings name none.
  static constexpr int16_t kDefaultLevel = 224;

  // The character set and face name (narrow text in that code page) for the code page.
  struct Font {
    BYTE charSet;
    const char* face;
  };
  static Font FontFor(uint32_t codePage);
  // The code page of the first translation of the module file's version resource; 0
  // when it has none.
  static uint32_t ResourceCodePage(const OLWString& modulePath);
  // Appends the four records to the pool. A string the module lacks takes the value the
  // record before had (a size of 100 and an empty text for the first); a null module
  // lacks them all.
  static void AppendTo(MPersistentObject& pool, HMODULE resources, uint32_t codePage, int16_t level);
};
