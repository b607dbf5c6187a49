#pragma once

#include <cstdint>

#include "platform/WinTypes.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/DriverUiRecords.h"

class GNTUIDriver;

// The spooler's question before it prints a job: can the job's DEVMODE be printed on the
// printer as it is configured? The DEVMODE is checked field by field against the
// printer's model, then against its installed options (a duplex unit for duplexing); a
// mismatch is explained with a message of the resource module.
class GNTQueryPrint {
 public:
  // The mismatch of a DEVMODE the checks cannot read at all.
  static constexpr DWORD kUnreadableDevMode = 0x80000000;

  // The driver is not owned.
  explicit GNTQueryPrint(GNTUIDriver& driver) : driver_(driver) {}

  // 1 when the job can be printed, or the query names no DEVMODE. 0 for a malformed query
  // (another size or level, no printer), when the settings cannot be made, and for a
  // mismatch, whose message goes to the query's error buffer.
  BOOL Run(DEVQUERYPRINT_INFO* query);

  // The fields of the DEVMODE the printer cannot honour, as DEVMODE field flags (0: none);
  // the first check that fails decides. The handler must exist (SetDevMode made it).
  [[nodiscard]] DWORD Mismatch(const DEVMODEW& devMode);
  // The string resource that explains a mismatch.
  [[nodiscard]] static uint16_t MessageId(DWORD mismatch);

 private:
  void ReportMismatch(DEVQUERYPRINT_INFO& query, DWORD mismatch);

  GNTUIDriver& driver_;
};
