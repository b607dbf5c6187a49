/*
 * Opens a printer by name and reads its printer and driver records as plain strings. The
 * constructor either holds an open handle or throws, so the other methods need no check of it.
 * Describe and DescribeDriver both go through ReadRecord, which sizes and fills a byte buffer, and
 * then copy what they need out of it. Failures carry the last error, and an unknown printer name
 * also brings the list of those installed.
 */
#include "PrinterConnection.h"

#include <utility>
#include <vector>

#include "HostFailure.h"
#include "WindowsErrors.h"
#include "platform/spooler/Spooler.h"
#include "platform/system/World.h"
#include "platform/text/TextConversion.h"

namespace {

// A record's string pointer may be null, from which a u16string must not be built; it becomes an
// empty text.
std::u16string Text(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// The two-call size protocol of the spooler's record calls: ask the size, then fill.
template <class Call>
std::vector<BYTE> ReadRecord(const std::string& what, const std::u16string& printer, Call call) {
  DWORD needed = 0;
  // The query with no buffer is meant to fail with ERROR_INSUFFICIENT_BUFFER and leave the size in
  // `needed`. Success or another error means there is no size to go on with.
  if (call(nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    throw HostFailure(what, plat::ToUtf8(printer),
                      "the size query answered last error " + WindowsErrors::Describe(GetLastError()));
  }
  std::vector<BYTE> record(needed);
  if (!call(record.data(), needed, &needed)) {
    throw HostFailure(what, plat::ToUtf8(printer), "last error " + WindowsErrors::Describe(GetLastError()));
  }
  return record;
}

// The names of the printers the machine holds, for a user who named none of them.
std::string InstalledPrinters() {
  plat::Spooler& spooler = plat::Current<plat::Spooler>();
  const auto lock = spooler.Lock();
  std::string names;
  for (const plat::SpoolerPrinter& printer : spooler.Contents().printers) {
    names += (names.empty() ? "" : ", ") + plat::ToUtf8(printer.name);
  }
  return names;
}

// Why the printer could not be opened: one the machine does not hold is named with those it
// does, the spooler's answer after it.
std::string WhyNotOpened(const std::u16string& name, DWORD error) {
  const std::string answer = "OpenPrinterW refused it, last error " + WindowsErrors::Describe(error);
  // Only an unknown name is helped by a list of printers; any other error, such as a refused
  // access, is reported as it is.
  if (error != ERROR_INVALID_PRINTER_NAME) return answer;
  const std::string installed = InstalledPrinters();
  return "no printer " + plat::ToUtf8(name) + " is installed on the machine; " +
         (installed.empty() ? "it holds none (`drvhost install` adds one)" : "its printers: " + installed) + " (" +
         answer + ")";
}

}  // namespace

PrinterConnection::PrinterConnection(std::u16string name, ACCESS_MASK access) : name_(std::move(name)) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  if (!OpenPrinterW(name_.data(), &handle_, &defaults)) {
    handle_ = nullptr;
    // Read before the message is built, since the calls made for that could change the thread's
    // last error.
    const DWORD error = GetLastError();
    // Throwing from the constructor means the destructor does not run, so ClosePrinter only meets
    // a handle that was opened.
    throw HostFailure("opening the printer", plat::ToUtf8(name_), WhyNotOpened(name_, error));
  }
}

PrinterConnection::~PrinterConnection() { ClosePrinter(handle_); }

PrinterConnection::Printer PrinterConnection::Describe() const {
  const std::vector<BYTE> record =
      ReadRecord("reading the printer's information (GetPrinterW level 2)", name_, [this](LPBYTE buffer, DWORD size, LPDWORD needed) {
        return GetPrinterW(handle_, 2, buffer, size, needed);
      });
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(record.data());
  // The record's pointers lead into the buffer, which goes when the method returns, so the texts
  // are copied here.
  return {Text(info->pPrinterName), Text(info->pPortName), Text(info->pDriverName)};
}

PrinterConnection::Driver PrinterConnection::DescribeDriver() const {
  const std::vector<BYTE> record =
      ReadRecord("reading the printer's driver (GetPrinterDriverW level 2)", name_, [this](LPBYTE buffer, DWORD size, LPDWORD needed) {
        // The null environment asks for the driver of the current one.
        return GetPrinterDriverW(handle_, nullptr, 2, buffer, size, needed);
      });
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(record.data());
  return {Text(info->pName), info->cVersion, Text(info->pDriverPath), Text(info->pDataFile), Text(info->pConfigFile)};
}
