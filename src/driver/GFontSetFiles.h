#pragma once

#include <cstdint>

#include "driver/FontSetStates.h"
#include "ol/strings/OLWString.h"

class GDriver;

// The files that describe the fonts on the printer's ten font sets (0-1 ROM add-ons, 2-3
// disks, 4-5 flash, 6-9 DIMMs), each kept as a printer-data string, the sets' states in the
// printer-data DWORD "DisabledMSDs" (two bits per set, see FontSetStates) and the
// printer-data switch "MassStorageFonts". A stored name without a directory lies in this
// module's directory.
class GFontSetFiles {
 public:
  static constexpr int kSetCount = driver::FontSetStates::kSetCount;
  static constexpr int kFirstDimmSet = driver::FontSetStates::kFirstDimmSet;

  // The set's file as a full path; empty when the set has none or the number is out of
  // range.
  [[nodiscard]] static OLWString GetFontSetFile(GDriver& driver, int set);
  // Stores the set's file, a file in this module's directory by its bare name. False when
  // the number is out of range or the store fails.
  [[nodiscard]] static bool SetFontSetFile(GDriver& driver, int set, const OLWString& path);
  // Forgets the set's file when it is `path`, then deletes `path` (a bare name taken in this
  // module's directory). Only a file lying in this module's directory is deleted: font-data
  // files are kept there, and a name from elsewhere must not reach any other file.
  static void RemoveFontSetFile(GDriver& driver, int set, const OLWString& path);

  // "MassStorageFonts" becomes 1 for flag 1, else 0.
  [[nodiscard]] static bool SetMassStorageFonts(GDriver& driver, int32_t flag);
  [[nodiscard]] static bool IsMassStorageFontsEnabled(GDriver& driver);
  // Makes "MassStorageFonts" say whether some set is usable: a ROM, disk or flash set with a
  // file, or a DIMM set with a file whose state is not marked for removal. 1 when the value
  // changed, else 0.
  static int32_t UpdateMassStorageFonts(GDriver& driver);

  // "DisabledMSDs"; 0 when the printer has none.
  [[nodiscard]] static uint32_t GetDisabledMSDs(GDriver& driver);
  [[nodiscard]] static bool SetDisabledMSDs(GDriver& driver, uint32_t states);
  // The set's two-bit state; 0 for a number out of range.
  [[nodiscard]] static uint32_t GetFontSetState(GDriver& driver, int set);
  // Replaces the set's state (0-3), keeping the other sets'. 1.
  static int32_t SetFontSetState(GDriver& driver, int set, uint32_t state);
  // The first set from `first` to `last` without a file, else the first there whose state
  // is 0 or 2 (empty or marked for removal); kSetCount when there is none.
  [[nodiscard]] static int FindFreeFontSet(GDriver& driver, int first, int last);
};
