#pragma once

#include <cstdint>

#include "driver/GDriverKey.h"
#include "ol/strings/OLWString.h"
#include "platform/WinTypes.h"

// Names the printer that a per-printer driver object serves: the caller's printer handle
// (or null) and the printer, driver and port names. The completing constructor asks the
// spooler for what the caller did not give, so a key may be built from a handle alone or
// from a name alone. The key never keeps a handle it opened itself.
class GPrinterKey : public GDriverKey {
 public:
  // Completes the names from the spooler; a printer the spooler cannot answer for leaves
  // what the caller gave, with empty driver and port names.
  GPrinterKey(HANDLE printer, const OLWString& printerName, int32_t flag);
  // Takes every part as given.
  GPrinterKey(HANDLE printer, const OLWString& printerName, const OLWString& driverName, const OLWString& portName,
              int32_t flag);

  // Handle, printer name, flag, driver name and port name all equal (names by length and
  // character, case counting).
  bool IsEqual(const GDriverKey& other) const override;
  // The same driver name, whatever the printer.
  bool IsSameDevice(const GDriverKey& other) const override;

  HANDLE PrinterHandle() const { return printer_; }
  const OLWString& PrinterName() const { return printerName_; }
  const OLWString& DriverName() const { return driverName_; }
  const OLWString& PortName() const { return portName_; }
  int32_t Flag() const { return flag_; }

 private:
  void CompleteFromSpooler(HANDLE printer);

  HANDLE printer_;
  OLWString printerName_;
  OLWString driverName_;
  OLWString portName_;
  int32_t flag_;
};
