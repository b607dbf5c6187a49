#pragma once
// A printer installed on the simulated machine as an installer would, for the targets whose
// reader works through a printer's data: the driver's files placed in the driver directory,
// the driver "Z410 Fuzz Driver" added, then the printer on its port. And what the targets
// that read the printer's stored pools reach it through: the module's layer for it and its
// UI driver.

#include <cstddef>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/files/Files.h"
#include "platform/spooler/Winspool.h"
#include "platform/system/Handles.h"
#include "winnt40/GNTOSFactory.h"
#include "winnt40/GNTUIDriver.h"

namespace fuzz {

inline constexpr const char16_t* kFuzzDriverName = u"Z410 Fuzz Driver";
// The printer the targets install, on LPT1:.
inline constexpr const char16_t* kFuzzPrinterName = u"Z410 Fuzz";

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

// The module's layer for the fuzz printer, reached by name, with no configuration of its own.
class FuzzPrinterFactory : public GNTOSFactory {
 public:
  OLWString GetDriverPrinterName(GDriver*) override { return OLWString(kFuzzPrinterName); }
  MPersistentObject* GetDriverConfiguration(GDriver*) override { return nullptr; }
};

// A new UI driver of the installed fuzz printer, opened with every access, its id stored
// through the installed layer (FuzzPrinterFactory); a step that fails is a finding.
inline GNTUIDriver* NewFuzzPrinterDriver() {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(const_cast<LPWSTR>(kFuzzPrinterName), &printer, &access)) Report("cannot open the printer");
  auto* driver =
      new GNTUIDriver(printer, OLWString(kFuzzPrinterName), OLWString(kFuzzDriverName), OLWString(u"LPT1:"), 1);
  if (!GOSFactory::Instance()->SetPrinterString(driver, OLWString(u"PrinterUUID"), OLWString(u"FUZZ"))) {
    Report("cannot store the printer's id");
  }
  return driver;
}

// The name of chunk `index` of a value the module stores in chunks: "<value>:<index>".
inline std::u16string ChunkName(std::u16string_view value, size_t index) {
  const std::string digits = std::to_string(index);
  return std::u16string(value) + u":" + std::u16string(digits.begin(), digits.end());
}

}  // namespace fuzz
