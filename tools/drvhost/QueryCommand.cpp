#include "QueryCommand.h"

#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>

#include "DriverModule.h"
#include "EntryPointTypes.h"
#include "HostFailure.h"
#include "PrinterConnection.h"
#include "platform/text/TextConversion.h"

namespace {

constexpr DWORD kMessageLength = 256;
// The least of a DEVMODE that says what it holds: up to and with its field flags.
constexpr size_t kLeastDevMode = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);

uint16_t Read16(const std::vector<BYTE>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

std::vector<BYTE> QueryCommand::ReadDevModeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HostFailure("reading the job's DEVMODE", path, "the file cannot be opened");
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < kLeastDevMode) {
    throw HostFailure("reading the job's DEVMODE", path,
                      std::to_string(bytes.size()) + " bytes, fewer than a DEVMODE's first " +
                          std::to_string(kLeastDevMode));
  }
  const size_t size = Read16(bytes, offsetof(DEVMODEW, dmSize));
  const size_t extra = Read16(bytes, offsetof(DEVMODEW, dmDriverExtra));
  if (size < kLeastDevMode || size + extra > bytes.size()) {
    throw HostFailure("reading the job's DEVMODE", path,
                      "it declares " + std::to_string(size) + " + " + std::to_string(extra) + " bytes, the file has " +
                          std::to_string(bytes.size()));
  }
  bytes.resize(size + extra);
  return bytes;
}

std::vector<BYTE> QueryCommand::DuplexDevMode() {
  DEVMODEW devMode{};
  devMode.dmSpecVersion = 0x0401;
  devMode.dmSize = sizeof(DEVMODEW);
  devMode.dmFields = DM_DUPLEX;
  devMode.dmDuplex = DMDUP_VERTICAL;
  std::vector<BYTE> bytes(sizeof devMode);
  std::memcpy(bytes.data(), &devMode, sizeof devMode);
  return bytes;
}

Report::Value QueryCommand::Run(const std::string& printer, const std::string& devModeFile) {
  return Check(printer, ReadDevModeFile(devModeFile), devModeFile);
}

Report::Value QueryCommand::Check(const std::string& printer, std::vector<BYTE> devMode, const std::string& source) {
  const PrinterConnection connection(plat::FromUtf8(printer));
  const DriverModule module(connection.DescribeDriver().configFile);
  // The driver reads a whole public part: a shorter record is followed by zeros.
  if (devMode.size() < sizeof(DEVMODEW)) devMode.resize(sizeof(DEVMODEW), 0);
  char16_t message[kMessageLength] = {};
  DEVQUERYPRINT_INFO info{};
  info.cbSize = plat::kDevQueryPrintInfoSize;
  info.Level = 1;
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
    result["message length needed"] = info.cchNeeded;
  }
  return result;
}
