#pragma once

#include <cstdint>

#include "ol/strings/OLWString.h"

class GDriver;

// The files that describe the fonts on the printer's ten font sets (0-1 ROM add-ons, 2-3
// disks, 4-5 flash, 6-9 DIMMs), each kept as a printer-data string, and the printer-data
// switch "MassStorageFonts". A stored name without a directory lies in this module's
// directory.
class GFontSetFiles {
 public:
  static constexpr int kSetCount = 10;
  static constexpr int kFirstDimmSet = 6;

  // The set's file as a full path; empty when the set has none or the number is out of
  // range.
  [[nodiscard]] static OLWString GetFontSetFile(GDriver& driver, int set);
  // Stores the set's file, a file in this module's directory by its bare name. False when
  // the number is out of range or the store fails.
  [[nodiscard]] static bool SetFontSetFile(GDriver& driver, int set, const OLWString& path);
  // "MassStorageFonts" becomes 1 for flag 1, else 0.
  [[nodiscard]] static bool SetMassStorageFonts(GDriver& driver, int32_t flag);
};
