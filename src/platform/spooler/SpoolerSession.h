#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/spooler/PrinterHandle.h"
#include "platform/spooler/Spooler.h"
#include "platform/spooler/SpoolerFaults.h"

namespace plat {

// One run of a winspool call: the spooler locked for the whole call, the printer a handle
// leads to, and the checks every call shares.
class SpoolerSession {
 public:
  SpoolerSession();

  // The fault injected into this call, if one is due.
  static std::optional<DWORD> InjectedFault(SpoolerCall call);

  Spooler& Machine() { return spooler_; }

  // Finds the printer of an open printer handle and checks that the handle holds
  // `required`: ERROR_SUCCESS, ERROR_INVALID_HANDLE (not an open printer handle, or its
  // printer was deleted) or ERROR_ACCESS_DENIED.
  [[nodiscard]] DWORD Open(HANDLE handle, ACCESS_MASK required = 0);
  // The printer found by Open.
  SpoolerPrinter& Printer() { return *printer_; }

  // A name the spooler accepts: not empty, at most Spooler::kMaxNameLength units, and
  // none of the `forbidden` characters nor a control character.
  static bool IsValidName(std::u16string_view name, std::u16string_view forbidden);
  // A server name "\\server" whose server part is a valid name.
  static bool IsServerName(std::u16string_view name);
  // An environment argument: null, or this machine's own.
  static bool IsOwnEnvironment(LPCWSTR environment);

 private:
  Spooler& spooler_;
  std::unique_lock<std::recursive_mutex> lock_;
  SpoolerPrinter* printer_ = nullptr;
};

// Characters a printer, share or driver name may not hold.
inline constexpr std::u16string_view kForbiddenInSpoolerNames = u"\\,!";

// Text of an optional argument: a null pointer reads as empty.
std::u16string_view SpoolerText(LPCWSTR text);
// Sets the thread's last error and answers FALSE.
BOOL SpoolerFailure(DWORD error);

}  // namespace plat
