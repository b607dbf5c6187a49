/*
 * Calls DrvUpgradePrinter through the module of one named printer, or of each printer listed, and
 * gathers the answers by printer name. A machine without printers is a failure.
 */
#include "UpgradeCommand.h"

#include "DriverModule.h"
#include "EntryPointTypes.h"
#include "HostFailure.h"
#include "PrinterCommands.h"
#include "PrinterConnection.h"
#include "CallAnswer.h"
#include "platform/text/TextConversion.h"

namespace {

// The physical settings the driver keeps in the printer's data, under their attribute id.
constexpr char16_t kPhysicalSettings[] = u"365";

Report::Value UpgradeOne(const std::string& printer) {
  std::u16string name = plat::FromUtf8(printer);
  const PrinterConnection connection(name);
  const PrinterConnection::Driver driver = connection.DescribeDriver();
  const DriverModule module(driver.configFile);
  // Keeps what precedes the last backslash: a driver path of C:\d\3\x.dll gives C:\d\3.
  std::u16string directory = driver.driverPath.substr(0, driver.driverPath.find_last_of(u'\\'));
  DRIVER_UPGRADE_INFO_1 info{name.data(), directory.data()};
  const auto upgrade = module.Export<entry::DrvUpgradePrinter>("DrvUpgradePrinter");
  // Cleared first, so that the code read after the call is not one an earlier call left.
  SetLastError(ERROR_SUCCESS);
  const BOOL answer = upgrade(1, reinterpret_cast<LPBYTE>(&info));
  const DWORD error = GetLastError();
  DWORD type = 0;
  DWORD needed = 0;
  // Asks with no buffer, so a stored value answers ERROR_MORE_DATA; only ERROR_FILE_NOT_FOUND
  // counts as not stored. The upgrade's own last error is read before this call can change it.
  const bool stored = GetPrinterDataW(connection.Handle(), const_cast<LPWSTR>(kPhysicalSettings), &type, nullptr, 0,
                                      &needed) != ERROR_FILE_NOT_FOUND;
  Report::Value result = {{"call", "DrvUpgradePrinter(1)"}, {"answer", answer}};
  CallAnswer::AddLastError(result, answer == FALSE, error);
  result["physical settings stored"] = stored;
  return result;
}

}  // namespace

void UpgradeCommand::Run(const std::string& printer, Report& report) {
  Report::Value result = Report::Value::object();
  if (!printer.empty()) {
    result[printer] = UpgradeOne(printer);
  } else {
    const Report::Value printers = PrinterCommands::List()["printers"];
    for (const Report::Value& listed : printers) {
      const std::string name = listed["name"].get<std::string>();
      result[name] = UpgradeOne(name);
    }
    if (result.empty()) throw HostFailure("upgrading the printers", "the machine", "it has no printers");
  }
  // Added before the check, which throws, so a failed run still reports every printer's answer.
  report.Add("upgrade", result);
  CallAnswer::RequireEverySucceeded("upgrading the printers", "DrvUpgradePrinter(1)", result);
}
