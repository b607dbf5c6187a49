/*
 * Installs one model's printer through the spooler's own calls, as an installer would. The
 * medium's files are checked, copied into the driver directory, registered as a driver, and
 * removed from there again before a printer is created on that driver. The driver module is then
 * loaded and told of the new printer. Each step needs the one before it, and a step that fails
 * throws a HostFailure, with nothing here undoing the steps already done.
 */
#include "InstallCommand.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "DriverModule.h"
#include "EntryPointTypes.h"
#include "HostFailure.h"
#include "MediumCheck.h"
#include "PrinterConnection.h"
#include "WindowsErrors.h"
#include "CallAnswer.h"
#include "platform/Windows.h"
#include "platform/text/TextConversion.h"

namespace {

constexpr char16_t kPort[] = u"LPT1:";

// The size passed is in bytes, not characters: MAX_PATH is 260, so 520 bytes of two-byte
// characters.
std::u16string DriverDirectory() {
  char16_t directory[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(directory), sizeof directory,
                                  &needed)) {
    throw HostFailure("finding the driver directory", "GetPrinterDriverDirectoryW",
                      "last error " + WindowsErrors::Describe(GetLastError()));
  }
  return directory;
}

// Without a backslash find_last_of answers npos, and npos + 1 wraps to 0, so a bare name comes
// back whole. Run relies on this only for paths, where "D:\x\a.dll" gives "a.dll".
std::u16string FileName(const std::u16string& path) { return path.substr(path.find_last_of(u'\\') + 1); }

// Places a file of the medium in the driver directory, where AddPrinterDriverW takes it from.
// A failure names both files where the host keeps them.
void Place(const SetupMedium& medium, const std::u16string& source, const std::u16string& driverDirectory) {
  // FALSE lets the copy replace a file of that name already in the directory.
  const std::u16string target = driverDirectory + u"\\" + FileName(source);
  if (!CopyFileW(source.c_str(), target.c_str(), FALSE)) {
    // Read at once, since the calls that build the message could change the last error.
    const DWORD error = GetLastError();
    throw HostFailure("copying a driver file", medium.HostPathOf(source) + " to " + medium.HostPathOf(target),
                      WindowsErrors::WhyFileCallFailed("CopyFileW", error, medium.HostPathOf(driverDirectory)));
  }
}

// The spooler took its own copies into the version's folder; those left where the
// installer put them are removed, as the spooler moves them on Windows.
void RemoveStaged(const std::vector<std::u16string>& files, const std::u16string& driverDirectory) {
  // The result is ignored: a staged file that cannot be deleted does not fail the install.
  for (const std::u16string& file : files) DeleteFileW((driverDirectory + u"\\" + file).c_str());
}

// Builds the list form the spooler reads, each name ended by a NUL and the list by one more: "a"
// and "b" become a, NUL, b, NUL, NUL.
std::u16string MultiString(const std::vector<std::u16string>& names) {
  std::u16string list;
  for (const std::u16string& name : names) list += name + u'\0';
  return list + u'\0';
}

Report::Value Names(const std::vector<std::u16string>& names) {
  Report::Value list = Report::Value::array();
  for (const std::u16string& name : names) list.push_back(plat::ToUtf8(name));
  return list;
}

// The structure holds non-const pointers into these strings, so the names are taken by value and
// the others are locals; all must live until AddPrinterDriverW returns. One module serves as both
// the driver and the configuration file, and a driver without helpers passes a null list instead
// of an empty one.
void AddDriver(const SetupMedium& medium, std::u16string name, std::u16string dataFile,
               const std::vector<std::u16string>& helpers) {
  std::u16string module = SetupMedium::kDriverModule;
  std::u16string dependents = MultiString(helpers);
  std::u16string dataType = u"RAW";
  DRIVER_INFO_3W info{};
  info.cVersion = 3;
  info.pName = name.data();
  info.pDriverPath = module.data();
  info.pDataFile = dataFile.data();
  info.pConfigFile = module.data();
  info.pDependentFiles = helpers.empty() ? nullptr : dependents.data();
  info.pDefaultDataType = dataType.data();
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info))) {
    const DWORD error = GetLastError();
    throw HostFailure("adding the printer driver", plat::ToUtf8(name),
                      WindowsErrors::WhyFileCallFailed("AddPrinterDriverW", error, medium.HostPathOf(DriverDirectory())));
  }
}

void AddPrinter(std::u16string name, std::u16string driver) {
  std::u16string port = kPort;
  std::u16string processor = u"WinPrint";
  std::u16string dataType = u"RAW";
  PRINTER_INFO_2W info{};
  info.pPrinterName = name.data();
  info.pPortName = port.data();
  info.pDriverName = driver.data();
  info.pPrintProcessor = processor.data();
  info.pDatatype = dataType.data();
  HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (printer == nullptr) {
    throw HostFailure("adding the printer", plat::ToUtf8(name),
                      "AddPrinterW failed, last error " + WindowsErrors::Describe(GetLastError()));
  }
  // AddPrinterW answers an open handle, which would leak if not closed; the printer itself stays.
  ClosePrinter(printer);
}

// The spooler's first call on a new printer, without user interface as an installer runs.
Report::Value InitialisePrinter(std::u16string printer) {
  // The module is the configuration file the spooler now reports for the printer's driver, not the
  // one on the medium, so this call also tries what the driver's registration led to.
  const PrinterConnection connection(printer);
  const DriverModule module(connection.DescribeDriver().configFile);
  auto printerEvent = module.Export<entry::DrvPrinterEvent>("DrvPrinterEvent");
  // Cleared first, so that the error read after the call cannot be one left by an earlier call.
  SetLastError(ERROR_SUCCESS);
  const BOOL answer = printerEvent(printer.data(), PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI, 0);
  const DWORD error = GetLastError();
  Report::Value result = {{"module", plat::ToUtf8(module.Path())},
                          {"call", "DrvPrinterEvent(PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI)"},
                          {"answer", answer}};
  CallAnswer::AddLastError(result, answer == FALSE, error);
  return result;
}

}  // namespace

// Model "abc" gives "Abc PCL 6". The cast matters because toupper is undefined for negative char
// values.
std::string InstallCommand::DriverName(const std::string& model) {
  std::string name = model;
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name + " PCL 6";
}

std::string InstallCommand::Run(const SetupMedium& medium, const Options& options, const std::string& command,
                                Report& report) {
  const std::u16string dataFile = medium.ModelFile(options.model);
  // The medium holds the driver's module: it was checked before the machine was loaded.
  const std::u16string module = medium.ModuleFile(SetupMedium::kDriverModule);
  const std::vector<std::u16string>& helpers = medium.HelperModulesHeld();
  // A helper the medium lacks does not stop the install; it is only listed in the report.
  std::vector<std::u16string> missing;
  for (const std::u16string& helper : SetupMedium::HelperModules()) {
    if (std::find(helpers.begin(), helpers.end(), helper) == helpers.end()) missing.push_back(helper);
  }
  // Done before the first copy, so a refusal leaves the driver directory as it was.
  MediumCheck::RequireLoadable(medium, dataFile, helpers);

  std::vector<std::u16string> placed = {module, dataFile};
  for (const std::u16string& helper : helpers) placed.push_back(medium.ModuleFile(helper));
  const std::u16string directory = DriverDirectory();
  // Each entry starts as a path on the medium and is cut to its bare name once copied, the form
  // that RemoveStaged and the report take.
  for (std::u16string& file : placed) {
    Place(medium, file, directory);
    file = FileName(file);
  }

  const std::u16string driver = plat::FromUtf8(DriverName(options.model));
  const std::u16string printer = options.printer.empty() ? driver : plat::FromUtf8(options.printer);
  AddDriver(medium, driver, FileName(dataFile), helpers);
  // Only after AddDriver has returned, since the spooler takes the files from this directory.
  RemoveStaged(placed, directory);
  AddPrinter(printer, driver);

  const std::string name = plat::ToUtf8(printer);
  const Report::Value initialisation = InitialisePrinter(printer);
  // Added before the answer is checked, so that a failed initialisation still appears in the
  // report with its details when the check below ends the install.
  report.Add(command, {{"model", options.model},
                       {"driver", plat::ToUtf8(driver)},
                       {"files placed", Names(placed)},
                       {"helper modules not on the medium", Names(missing)},
                       {"printer", name},
                       {"port", plat::ToUtf8(kPort)},
                       {"initialisation", initialisation}});
  CallAnswer::RequireEverySucceeded("initialising the printer", "DrvPrinterEvent(PRINTER_EVENT_INITIALIZE)",
                                    {{name, initialisation}});
  return name;
}
