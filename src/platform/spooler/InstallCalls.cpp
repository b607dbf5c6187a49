/*
 * Installs and removes printer drivers and printers by editing the driver and printer lists in the
 * spooler's contents. A driver record is checked, its files are copied into a folder for its
 * version, and only then is the driver put into the list. A printer record is turned into a
 * complete printer, which needs its driver in that list already; then its registry key and a
 * handle are made and the printer is appended. Printers refer to drivers by name, so a driver can
 * be replaced under them, but it cannot be deleted while one of them uses it.
 */
#include "platform/spooler/InstallCalls.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "platform/text/NameCase.h"
#include "platform/registry/Registry.h"
#include "platform/system/World.h"
#include "platform/spooler/DevModeBytes.h"
#include "platform/spooler/SpoolBuffer.h"
#include "platform/spooler/SpoolerSession.h"

using plat::Spooler;
using plat::SpoolerCall;
using plat::SpoolerDriver;
using plat::SpoolerFailure;
using plat::SpoolerPrinter;
using plat::SpoolerSession;
using plat::SpoolerText;

namespace {

bool IsLocalServer(LPCWSTR name) { return SpoolerText(name).empty(); }

// The colon counts as a separator too: "C:\drv\a.dll" and "C:a.dll" both give "a.dll". Without a
// separator the whole text is the name.
std::u16string FileNameOf(std::u16string_view path) {
  const size_t separator = path.find_last_of(u"\\/:");
  return std::u16string(separator == std::u16string_view::npos ? path : path.substr(separator + 1));
}

// Where an installer left a driver file: a bare name lies in the driver directory.
std::u16string SourcePath(std::u16string_view file) {
  // One separator anywhere makes the text a path, which is then used as it stands.
  if (file.find_first_of(u"\\/:") != std::u16string_view::npos) return std::u16string(file);
  return std::u16string(Spooler::kDriverDirectory) + u"\\" + std::u16string(file);
}

// Every version but 2 maps to folder "3", so the version must have passed CheckDriverInfo first.
std::u16string VersionDirectory(DWORD version) {
  return std::u16string(Spooler::kDriverDirectory) + u"\\" + (version == 2 ? u"2" : u"3");
}

// Copies a driver file into the version directory; answers the path there, or empty with
// the last error set.
std::u16string PlaceFile(std::u16string_view file, const std::u16string& directory) {
  const std::u16string source = SourcePath(file);
  const std::u16string target = directory + u"\\" + FileNameOf(file);
  // A file that already lies at its target needs no copy, and copying it onto itself would fail.
  // It must still exist; if it doesn't, GetFileAttributesW has set the last error that the caller
  // passes on.
  if (plat::EqualsNoCase(source, target)) {
    if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) return {};
    return target;
  }
  // FALSE lets the copy overwrite an existing file, which an upgrade of a driver relies on.
  if (!CopyFileW(source.c_str(), target.c_str(), FALSE)) return {};
  return target;
}

std::vector<std::u16string> DependentFiles(LPCWSTR list) {
  std::vector<std::u16string> files;
  // The list is a run of terminated names closed by an empty one. For "a.dll", "b.hlp" and the
  // closing empty name, the first step is 5 + 1 characters, and the loop ends after two names. A
  // null or empty list gives none.
  for (LPCWSTR name = list; name && *name; name += std::char_traits<char16_t>::length(name) + 1) {
    files.emplace_back(name);
  }
  return files;
}

// The level-3 fields of a level-2 or level-3 record.
DRIVER_INFO_3W ReadDriverInfo(DWORD level, LPBYTE record) {
  // The level-2 structure has the same leading fields as level 3. With level 2 just those are
  // copied, so the caller's shorter record is not overread, and the zeroed rest (help file,
  // dependent files, monitor, data type) reads as not given.
  DRIVER_INFO_3W info{};
  std::memcpy(&info, record, level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W));
  return info;
}

DWORD CheckDriverInfo(const DRIVER_INFO_3W& info) {
  if (!SpoolerSession::IsOwnEnvironment(info.pEnvironment)) return ERROR_INVALID_ENVIRONMENT;
  if (!SpoolerSession::IsValidName(SpoolerText(info.pName), plat::kForbiddenInSpoolerNames)) return ERROR_INVALID_PARAMETER;
  if (info.cVersion != 2 && info.cVersion != 3) return ERROR_INVALID_PARAMETER;
  // Help and dependent files are not asked for here, as a driver may come without them.
  const bool filesNamed = !SpoolerText(info.pDriverPath).empty() && !SpoolerText(info.pDataFile).empty() &&
                          !SpoolerText(info.pConfigFile).empty();
  return filesNamed ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

// Places every file of the driver; false, with the last error of the failed copy, when
// one cannot be placed.
bool PlaceDriverFiles(const DRIVER_INFO_3W& info, SpoolerDriver& driver) {
  const std::u16string directory = VersionDirectory(info.cVersion);
  // The result is ignored because the folder may exist from an earlier driver. If it is truly
  // absent, the first copy into it fails and reports the error.
  CreateDirectoryW(directory.c_str(), nullptr);
  auto place = [&](LPCWSTR file, std::u16string& placed) {
    // An empty name counts as placed and leaves its field empty. This serves the optional help
    // file; the three required names were checked beforehand.
    if (SpoolerText(file).empty()) return true;
    placed = PlaceFile(SpoolerText(file), directory);
    return !placed.empty();
  };
  // Stops at the first failure, so that no later call replaces its last error. Files copied up to
  // then stay in the folder, and the caller drops the half-filled driver.
  if (!place(info.pDriverPath, driver.driverPath) || !place(info.pDataFile, driver.dataFile) ||
      !place(info.pConfigFile, driver.configFile) || !place(info.pHelpFile, driver.helpFile)) {
    return false;
  }
  for (const std::u16string& file : DependentFiles(info.pDependentFiles)) {
    std::u16string placed;
    if (!place(file.c_str(), placed)) return false;
    driver.dependentFiles.push_back(std::move(placed));
  }
  return true;
}

void InstallDriver(Spooler& spooler, SpoolerDriver driver) {
  // An existing entry is overwritten in place, so the driver keeps its position in the list and no
  // second entry of that name arises.
  if (SpoolerDriver* existing = spooler.FindDriver(driver.name)) {
    *existing = std::move(driver);
  } else {
    spooler.Contents().drivers.push_back(std::move(driver));
  }
}

// The printer an AddPrinterW record describes, or an error.
DWORD NewPrinter(SpoolerSession& session, LPCWSTR server, const PRINTER_INFO_2W& info, SpoolerPrinter& printer) {
  // The printer is filled in while the checks run, so after an error it is incomplete and must be
  // thrown away. The order of the checks decides which error is told when several apply.
  const std::u16string_view shortName = SpoolerText(info.pPrinterName);
  if (!SpoolerSession::IsValidName(shortName, plat::kForbiddenInSpoolerNames)) return ERROR_INVALID_PRINTER_NAME;
  printer.serverName = SpoolerText(server);
  // For a server "\\srv" and the short name "Laser" this gives "\\srv\Laser". The search for a
  // duplicate uses the full name, so a local "Laser" does not stand in the way.
  printer.name = printer.serverName.empty() ? std::u16string(shortName)
                                            : printer.serverName + u"\\" + std::u16string(shortName);
  if (session.Machine().FindPrinter(printer.name)) return ERROR_PRINTER_ALREADY_EXISTS;
  printer.driverName = SpoolerText(info.pDriverName);
  if (!session.Machine().FindDriver(printer.driverName)) return ERROR_UNKNOWN_PRINTER_DRIVER;
  printer.portName = SpoolerText(info.pPortName);
  if (printer.portName.empty()) return ERROR_UNKNOWN_PORT;
  if (info.pDevMode) {
    auto devMode = plat::DevModeBytes::Copy(*info.pDevMode);
    if (!devMode) return ERROR_INVALID_PARAMETER;
    printer.devMode = std::move(*devMode);
  }
  // Only null selects the default here and for the data type; an empty text is kept as empty.
  printer.printProcessor = info.pPrintProcessor ? info.pPrintProcessor : u"WinPrint";
  printer.datatype = info.pDatatype ? info.pDatatype : u"RAW";
  printer.shareName = SpoolerText(info.pShareName);
  printer.comment = SpoolerText(info.pComment);
  printer.location = SpoolerText(info.pLocation);
  printer.sepFile = SpoolerText(info.pSepFile);
  printer.parameters = SpoolerText(info.pParameters);
  // The published bit is dropped and the bit for the printer's kind is added: attributes 0x2008
  // (published and shared) become 0x48 for a local printer and 0x18 for a network one.
  printer.attributes = (info.Attributes & ~PRINTER_ATTRIBUTE_PUBLISHED) |
                       (printer.serverName.empty() ? PRINTER_ATTRIBUTE_LOCAL : PRINTER_ATTRIBUTE_NETWORK);
  printer.priority = info.Priority;
  printer.defaultPriority = info.DefaultPriority;
  printer.startTime = info.StartTime;
  printer.untilTime = info.UntilTime;
  return ERROR_SUCCESS;
}

}  // namespace

BOOL AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo) {
  if (auto fault = SpoolerSession::InjectedFault(SpoolerCall::AddPrinterDriver)) return SpoolerFailure(*fault);
  if (!IsLocalServer(pName)) return SpoolerFailure(ERROR_INVALID_NAME);
  if (Level != 2 && Level != 3) return SpoolerFailure(ERROR_INVALID_LEVEL);
  if (!pDriverInfo) return SpoolerFailure(ERROR_INVALID_PARAMETER);
  const DRIVER_INFO_3W info = ReadDriverInfo(Level, pDriverInfo);
  if (DWORD error = CheckDriverInfo(info)) return SpoolerFailure(error);
  SpoolerSession session;
  SpoolerDriver driver;
  driver.name = info.pName;
  driver.environment = Spooler::kEnvironment;
  driver.version = info.cVersion;
  driver.monitorName = SpoolerText(info.pMonitorName);
  driver.defaultDataType = SpoolerText(info.pDefaultDataType);
  // Returns without SpoolerFailure so that the last error of the failed copy stands. The list is
  // touched only after all files are in place.
  if (!PlaceDriverFiles(info, driver)) return FALSE;
  InstallDriver(session.Machine(), std::move(driver));
  return TRUE;
}

BOOL GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level,
                                LPBYTE pDriverDirectory, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (auto fault = SpoolerSession::InjectedFault(SpoolerCall::GetPrinterDriverDirectory)) {
    return SpoolerFailure(*fault);
  }
  if (!IsLocalServer(pName)) return SpoolerFailure(ERROR_INVALID_NAME);
  if (!SpoolerSession::IsOwnEnvironment(pEnvironment)) return SpoolerFailure(ERROR_INVALID_ENVIRONMENT);
  if (Level != 1) return SpoolerFailure(ERROR_INVALID_LEVEL);
  if (!pcbNeeded) return SpoolerFailure(ERROR_INVALID_PARAMETER);
  // There is no fixed record before the text, hence a fixed part of size 0: the buffer receives
  // the path alone.
  plat::SpoolBuffer layout(0);
  layout.AddText(Spooler::kDriverDirectory);
  return layout.Deliver(pDriverDirectory, cbBuf, pcbNeeded);
}

BOOL DeletePrinterDriverW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pDriverName) {
  if (auto fault = SpoolerSession::InjectedFault(SpoolerCall::DeletePrinterDriver)) return SpoolerFailure(*fault);
  if (!IsLocalServer(pName)) return SpoolerFailure(ERROR_INVALID_NAME);
  if (!SpoolerSession::IsOwnEnvironment(pEnvironment)) return SpoolerFailure(ERROR_INVALID_ENVIRONMENT);
  SpoolerSession session;
  Spooler& spooler = session.Machine();
  const SpoolerDriver* driver = spooler.FindDriver(SpoolerText(pDriverName));
  if (!driver) return SpoolerFailure(ERROR_UNKNOWN_PRINTER_DRIVER);
  if (spooler.IsDriverInUse(driver->name)) return SpoolerFailure(ERROR_PRINTER_DRIVER_IN_USE);
  // Comparing addresses removes exactly the entry found above. The pointer must not be used
  // afterwards, since erasing shifts the entries.
  std::erase_if(spooler.Contents().drivers, [&](const SpoolerDriver& entry) { return &entry == driver; });
  return TRUE;
}

HANDLE AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter) {
  if (auto fault = SpoolerSession::InjectedFault(SpoolerCall::AddPrinter)) {
    SpoolerFailure(*fault);
    return nullptr;
  }
  DWORD error = ERROR_SUCCESS;
  // The first fault found decides the error, and a bad server name comes before a wrong level.
  if (!IsLocalServer(pName) && !SpoolerSession::IsServerName(SpoolerText(pName))) error = ERROR_INVALID_NAME;
  else if (Level != 2) error = ERROR_INVALID_LEVEL;
  else if (!pPrinter) error = ERROR_INVALID_PARAMETER;
  if (error) {
    SpoolerFailure(error);
    return nullptr;
  }
  PRINTER_INFO_2W info;
  std::memcpy(&info, pPrinter, sizeof info);
  SpoolerSession session;
  SpoolerPrinter printer;
  if (DWORD refused = NewPrinter(session, pName, info, printer)) {
    SpoolerFailure(refused);
    return nullptr;
  }
  // A data key the registry refuses (a write-protected branch) leaves the printer installed
  // without one: the printer-data calls report that refusal themselves.
  static_cast<void>(
      plat::Current<plat::Registry>().CreateKey(HKEY_LOCAL_MACHINE, Spooler::PrinterDataPath(printer.name)));
  // The handle and the registry path take the printer's name, so both must be made before the
  // printer is moved into the list, which leaves its name unspecified.
  const uintptr_t value = plat::World::Current().Handles().Insert(
      std::make_shared<plat::PrinterHandle>(printer.name, PRINTER_ALL_ACCESS));
  session.Machine().Contents().printers.push_back(std::move(printer));
  return plat::ToHandle<HANDLE>(value);
}

BOOL DeletePrinter(HANDLE hPrinter) {
  if (auto fault = SpoolerSession::InjectedFault(SpoolerCall::DeletePrinter)) return SpoolerFailure(*fault);
  SpoolerSession session;
  if (DWORD error = session.Open(hPrinter, DELETE)) return SpoolerFailure(error);
  // A copy of its own, because the name is still compared while erase_if moves the list's entries
  // about.
  const std::u16string name = session.Printer().name;
  // A printer whose key is gone already is deleted all the same.
  static_cast<void>(plat::Current<plat::Registry>().DeleteKey(HKEY_LOCAL_MACHINE, Spooler::PrinterKeyPath(name)));
  std::erase_if(session.Machine().Contents().printers,
                [&](const SpoolerPrinter& printer) { return plat::EqualsNoCase(printer.name, name); });
  return TRUE;
}
