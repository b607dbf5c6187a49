/*
 * Answers two questions about the spooler's printers. List walks the spooler's own records under
 * its lock and opens no printer, while Info opens the named one through PrinterConnection and
 * combines its printer record, its driver record and its installed options. A name that cannot be
 * opened ends Info with the connection's HostFailure.
 */
#include "PrinterCommands.h"

#include "InstalledOptions.h"
#include "PrinterConnection.h"
#include "platform/spooler/Spooler.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace {

// The model is the driver data file's name without its extension ("z410c").
std::u16string ModelOf(const std::u16string& dataFile) {
  // Without a backslash, npos + 1 wraps to 0 and the name starts at the beginning.
  const size_t start = dataFile.find_last_of(u'\\') + 1;
  const size_t dot = dataFile.find_last_of(u'.');
  // A dot before the start belongs to a folder: in "C:\v1.0\z410c" the dot is at 5 and the name
  // starts at 8, so the rest is taken whole. In "C:\drv\z410c.dat" they are 12 and 7, which leaves
  // the five characters "z410c".
  return dataFile.substr(start, dot == std::u16string::npos || dot < start ? std::u16string::npos : dot - start);
}

}  // namespace

Report::Value PrinterCommands::List() {
  Report::Value printers = Report::Value::array();
  plat::Spooler& spooler = plat::Current<plat::Spooler>();
  // Held until the function returns, so the printer list stays put while it is walked.
  auto lock = spooler.Lock();
  for (const plat::SpoolerPrinter& printer : spooler.Contents().printers) {
    printers.push_back({{"name", plat::ToUtf8(printer.name)},
                        {"driver", plat::ToUtf8(printer.driverName)},
                        {"port", plat::ToUtf8(printer.portName)}});
  }
  return {{"printers", std::move(printers)}};
}

Report::Value PrinterCommands::Info(const std::string& name) {
  const PrinterConnection connection(plat::FromUtf8(name));
  const PrinterConnection::Printer printer = connection.Describe();
  const PrinterConnection::Driver driver = connection.DescribeDriver();
  return {{"printer", plat::ToUtf8(printer.name)},
          {"port", plat::ToUtf8(printer.port)},
          {"driver", plat::ToUtf8(driver.name)},
          {"driver version", driver.version},
          {"driver module", plat::ToUtf8(driver.configFile)},
          {"data file", plat::ToUtf8(driver.dataFile)},
          {"model", plat::ToUtf8(ModelOf(driver.dataFile))},
          {"installed options", InstalledOptions::Ask(connection)}};
}
