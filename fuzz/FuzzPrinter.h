#pragma once
// A printer installed on the simulated machine as an installer would, for the targets whose
// reader works through a printer's data: the driver's files placed in the driver directory,
// the driver "Z410 Fuzz Driver" added, then the printer on its port.

#include "FuzzSupport.h"
#include "platform/files/Files.h"
#include "platform/spooler/Winspool.h"
#include "platform/system/Handles.h"

namespace fuzz {

inline constexpr const char16_t* kFuzzDriverName = u"Z410 Fuzz Driver";

// Installs the printer `printerName` on `port`; any step that fails is a finding.
inline void InstallPrinter(const char16_t* printerName, const char16_t* port) {
  for (const char16_t* file : {u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\Z410UI.DLL",
                               u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\Z410.DAT"}) {
    HANDLE handle = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) Report("cannot place the driver's files");
    CloseHandle(handle);
  }
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(kFuzzDriverName);
  driver.pDriverPath = const_cast<LPWSTR>(u"Z410UI.DLL");
  driver.pDataFile = const_cast<LPWSTR>(u"Z410.DAT");
  driver.pConfigFile = const_cast<LPWSTR>(u"Z410UI.DLL");
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver))) Report("cannot add the driver");
  PRINTER_INFO_2W printer{};
  printer.pPrinterName = const_cast<LPWSTR>(printerName);
  printer.pPortName = const_cast<LPWSTR>(port);
  printer.pDriverName = const_cast<LPWSTR>(kFuzzDriverName);
  HANDLE handle = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer));
  if (handle == nullptr) Report("cannot add the printer");
  ClosePrinter(handle);
}

}  // namespace fuzz
