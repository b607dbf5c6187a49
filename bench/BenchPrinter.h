// A fresh simulated machine with one printer installed as an installer does, for the
// benchmarks that print: the module, its resource module and the model's data file in the
// driver directory, the driver and the printer added, and a spool folder for the page
// filters.
#pragma once

#include <string>

#include "platform/Windows.h"
#include "platform/files/FileSystem.h"
#include "platform/system/Environment.h"
#include "platform/system/World.h"

namespace bench {

struct WriterModel {
  const char* modelDirectory;
  const char* model;
};

inline bool CopyIntoDriverDirectory(const std::u16string& source, const std::u16string& directory, std::string& why) {
  const std::u16string target = directory + u"\\" + source.substr(source.find_last_of(u'\\') + 1);
  if (CopyFileW(source.c_str(), target.c_str(), FALSE)) return true;
  why = "cannot place a driver file, last error " + std::to_string(GetLastError());
  return false;
}

// Installs the printer `printerName` of the model from `moduleDirectory` on a fresh
// machine; the page filters that reorder pages spool them into `spoolFolder`, the
// machine's TMP folder.
inline bool InstallBenchPrinter(const char* moduleDirectory, const WriterModel& writer, const char16_t* printerName,
                                const char16_t* spoolFolder, std::string& why) {
  plat::World::Reset();
  auto& files = plat::Current<plat::FileSystem>();
  if (!files.Mount(u"E:\\MODULES", moduleDirectory) || !files.Mount(u"E:\\MODELS", writer.modelDirectory)) {
    why = "the build's module or model directory cannot be mounted";
    return false;
  }
  char16_t directory[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(directory), sizeof directory,
                                  &needed)) {
    why = "no driver directory";
    return false;
  }
  std::u16string dataFile;
  for (const char* c = writer.model; *c != '\0'; ++c) dataFile += static_cast<char16_t>(*c);
  dataFile += u".gpd";
  if (!CopyIntoDriverDirectory(u"E:\\MODULES\\Z410UI.DLL", directory, why) ||
      !CopyIntoDriverDirectory(u"E:\\MODULES\\Z410RES.DLL", directory, why) ||
      !CopyIntoDriverDirectory(u"E:\\MODELS\\" + dataFile, directory, why)) {
    why += std::string(" (model ") + writer.model + ")";
    return false;
  }
  std::u16string driverName = u"Z410 Bench";
  std::u16string module = u"Z410UI.DLL";
  std::u16string dependents = std::u16string(u"Z410RES.DLL") + u'\0' + u'\0';
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = driverName.data();
  driver.pDriverPath = module.data();
  driver.pDataFile = dataFile.data();
  driver.pConfigFile = module.data();
  driver.pDependentFiles = dependents.data();
  std::u16string printer = printerName;
  std::u16string port = u"LPT1:";
  PRINTER_INFO_2W info{};
  info.pPrinterName = printer.data();
  info.pPortName = port.data();
  info.pDriverName = driverName.data();
  HANDLE added = nullptr;
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver)) ||
      (added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info))) == nullptr) {
    why = "cannot add the driver or the printer, last error " + std::to_string(GetLastError());
    return false;
  }
  ClosePrinter(added);
  if (!CreateDirectoryW(spoolFolder, nullptr) || !SetEnvironmentVariableW(u"TMP", spoolFolder)) {
    why = "cannot make the spool folder";
    return false;
  }
  return true;
}

}  // namespace bench
