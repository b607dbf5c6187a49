/*
 * Asks the driver's DevQueryPrintEx whether a job with a given DEVMODE can be printed. Check opens
 * the printer, loads the driver module named by its configFile, and hands over the record together
 * with a buffer for the driver's message. DuplexDevMode makes a record in memory that can be
 * passed to Check in place of one from a file.
 */
#include "QueryCommand.h"

#include <cstring>

#include "DevModeFields.h"
#include "DriverModule.h"
#include "EntryPointTypes.h"
#include "HostFailure.h"
#include "PrinterConnection.h"
#include "platform/text/TextConversion.h"

namespace {

// Counted in UTF-16 units, not bytes, as cchErrorStr expects.
constexpr DWORD kMessageLength = 256;

}  // namespace

std::vector<BYTE> QueryCommand::DuplexDevMode() {
  DEVMODEW devMode{};
  devMode.dmSpecVersion = 0x0401;
  devMode.dmSize = sizeof(DEVMODEW);
  // dmFields says which members count, so duplex is the only setting this record asks for; the
  // rest stay zero.
  devMode.dmFields = DM_DUPLEX;
  devMode.dmDuplex = DMDUP_VERTICAL;
  std::vector<BYTE> bytes(sizeof devMode);
  std::memcpy(bytes.data(), &devMode, sizeof devMode);
  return bytes;
}

// The record is taken by value because it may be lengthened here and the driver gets a writable
// pointer to it.
Report::Value QueryCommand::Check(const std::string& printer, std::vector<BYTE> devMode, const std::string& source) {
  const PrinterConnection connection(plat::FromUtf8(printer));
  const DriverModule module(connection.DescribeDriver().configFile);
  // The driver reads a whole public part: a shorter record is followed by zeros.
  if (devMode.size() < sizeof(DEVMODEW)) devMode.resize(sizeof(DEVMODEW), 0);
  char16_t message[kMessageLength] = {};
  DEVQUERYPRINT_INFO info{};
  info.cbSize = plat::kDevQueryPrintInfoSize;
  info.Level = 1;
  // The handle is borrowed from `connection`, which has to stay alive until the query has
  // returned.
  info.hPrinter = connection.Handle();
  info.pDevMode = reinterpret_cast<DEVMODEW*>(devMode.data());
  info.pszErrorStr = message;
  info.cchErrorStr = kMessageLength;
  const auto query = module.Export<entry::DevQueryPrintEx>("DevQueryPrintEx");
  SetLastError(ERROR_SUCCESS);
  const BOOL printable = query(&info);
  Report::Value result = {{"printer", printer},
                          {"devmode", source},
                          {"call", "DevQueryPrintEx"},
                          {"printable", printable != FALSE}};
  if (!printable) {
    result["message"] = plat::ToUtf8(message);
    // Tells the reader when the driver's message needed more room than the buffer has.
    result["message length needed"] = info.cchNeeded;
  }
  DevModeFields::NoteUntakenPrivatePart(module, connection.Name(), devMode, result);
  return result;
}
