#pragma once

#include <cstdint>

#include "platform/WinTypes.h"
#include "platform/spooler/DevMode.h"

class GNTUIDriver;
class MPersistentObject;

// DrvConvertDevMode as the UI driver object answers it: a caller's DEVMODE of this driver
// converted to the printer's current one, or the printer's default DEVMODE, with the
// default built and stored first when the printer has none of this driver; and the store
// of the handler's DEVMODE as the printer's default.
class GNTDevModeConversion {
 public:
  explicit GNTDevModeConversion(GNTUIDriver& driver) : driver_(driver) {}

  // TRUE when done; FALSE with last error ERROR_INVALID_PARAMETER (a DEVMODE not of the
  // current layout, or one that cannot be merged), ERROR_INSUFFICIENT_BUFFER (`size` too
  // small; it then holds the size needed), the open's own error, or none (an unsupported
  // mode).
  BOOL Convert(LPWSTR printerName, const DEVMODEW* input, DEVMODEW* output, LONG* size, DWORD mode);
  BOOL UpdatePrinterInfo();

 private:
  // The printer opened by name for the conversion: with full access when it is local, with
  // the default access when it is remote. Null when either open fails.
  static HANDLE OpenForConversion(LPWSTR printerName);
  // The handler takes the printer's DEVMODE, or, when the printer has none of this driver,
  // fresh settings become its default. False when they could not be packed.
  bool TakePrinterDefault(LPWSTR printerName);
  // The administrator configuration's part in fresh settings: the cached watermark pool,
  // the printer no longer stale, and the configuration library's check.
  void RunAdministratorCheck(MPersistentObject& settings, LPWSTR printerName);

  GNTUIDriver& driver_;
};
