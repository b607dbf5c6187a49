#pragma once

#include <cstdint>

#include "platform/WinTypes.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/DriverUiRecords.h"

#include "ol/strings/OLWString.h"

class GNTDriver;
class GNTUIDriver;

// The spooler's question before it prints a job: can the job's DEVMODE be printed on the
// printer as it is configured? The driver's job check answers (GNTDriver::PrintMismatch,
// which the print side asks too); a mismatch is explained with a message of the resource
// module.
class GNTQueryPrint {
 public:
  // The driver is not owned.
  explicit GNTQueryPrint(GNTUIDriver& driver) : driver_(driver) {}

  // 1 when the job can be printed, or the query names no DEVMODE. 0 for a malformed query
  // (another size or level, no printer), when the settings cannot be made, and for a
  // mismatch, whose message goes to the query's error buffer.
  BOOL Run(DEVQUERYPRINT_INFO* query);

  // The string resource that explains a mismatch.
  [[nodiscard]] static uint16_t MessageId(DWORD mismatch);
  // The driver's message for a mismatch, from its resource module; empty when the module
  // has none.
  [[nodiscard]] static OLWString MismatchMessage(GNTDriver& driver, DWORD mismatch);

 private:
  void ReportMismatch(DEVQUERYPRINT_INFO& query, DWORD mismatch);

  GNTUIDriver& driver_;
};
