#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

class GNTUIDriver;
class MPersistentObject;

// What the UI driver object does after the spooler installed a new version of the driver
// for a printer: the settings objects stored in the printer's data are brought into the
// current format, the DIMM font sets that are not disabled are switched on, and the
// DEVMODE handler is made anew for the printer. When the printer's DEVMODE is of an
// earlier kind and not everything stored could be converted, the settings are built afresh
// and stored; what was converted, or is already in the current format, is kept in them
// rather than replaced by the model's defaults, and a stored part that cannot be read keeps
// its bytes. The printer's stored DEVMODE is never overwritten here.
class GNTDriverUpgrade {
 public:
  // The driver is not owned.
  explicit GNTDriverUpgrade(GNTUIDriver& driver) : driver_(driver) {}

  // 1 when the printer ends with settings in the current format: its DEVMODE was taken,
  // everything stored was converted, or the rebuilt settings were stored whole. 0 with
  // ERROR_INVALID_PARAMETER for a level other than 1, no information or a printer that
  // cannot be opened.
  BOOL Run(DWORD level, const BYTE* upgradeInfo);

 private:
  // 1 when the physical settings, the driver data and the extension root were all converted.
  bool ConvertStoredObjects();
  void EnableDimmFontSets();
  // Fresh settings with the stored parts that load in the current format kept in them. A
  // part stored in a form that no longer loads keeps its stored bytes, and the answer is
  // false then. The printer's DEVMODE of an earlier kind is merged into the handler's.
  bool StoreRebuiltSettings();
  // False when a stored part cannot be read in the current format.
  bool KeepStoredParts(MPersistentObject& settings);
  bool IsUnreadableOriginal(int32_t id);

  GNTUIDriver& driver_;
};
