#pragma once

#include "ol/strings/OLWString.h"

// The page titles this module allocates for its PROPSHEETPAGEW entries. The page host
// frees an entry's title only when it came from here: titles of other extension modules
// belong to them. Used by the sheet's thread; the registry is process-wide.
class GPageTitles {
 public:
  // A new zero-terminated copy of the text, remembered as this module's.
  [[nodiscard]] static char16_t* Allocate(const OLWString& text);
  // Frees the title when this module allocated it; anything else is left alone. True
  // when it was freed.
  static bool Free(const char16_t* title);
  static bool IsOwned(const char16_t* title);
};
