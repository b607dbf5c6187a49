#pragma once

#include <cstdint>

#include "ol/strings/OLWString.h"

class GDriver;

// What the user's registry keeps about a printer's stored jobs, under
// "Software\Corvanne\<the printer's UUID>\LocalJobStorageData": whether the job
// identification notice is no longer wanted ("LocalJobStorage"), and the running number
// of unique job names ("JobStorageUniqueID").
class GLocalJobStorage {
 public:
  static constexpr uint32_t kUniqueIdCycle = 999;

  // The per-user key path; the UUID part is empty when the printer has none.
  static OLWString GetKey(GDriver& driver);
  static uint32_t Get(GDriver& driver);
  static void Set(GDriver& driver, uint32_t value);
  // Reads the stored number (1 when missing), stores and answers the next: the stored
  // value mod 999, plus 1, in decimal.
  static OLWString TakeNextUniqueId(GDriver& driver);
  // The number that follows the stored text (not a number counts as 0).
  static OLWString NextUniqueId(const OLWString& stored);
};
