/*
 * Holds the current world's spooler locked for as long as a session lives, and turns a handle into
 * a printer through Open. Printer() dereferences what Open stored, so it may be called only after
 * Open has found a printer.
 */
#include "platform/spooler/SpoolerSession.h"

#include <algorithm>

#include "platform/system/LastError.h"
#include "platform/text/NameCase.h"
#include "platform/system/World.h"

namespace plat {

// Relies on spooler_ being declared before lock_: members initialise in that order, and Lock needs
// the reference bound.
SpoolerSession::SpoolerSession() : spooler_(Current<Spooler>()), lock_(spooler_.Lock()) {}

std::optional<DWORD> SpoolerSession::InjectedFault(SpoolerCall call) {
  return Current<SpoolerFaults>().Take(call);
}

DWORD SpoolerSession::Open(HANDLE handle, ACCESS_MASK required) {
  auto opened = World::Current().Handles().Lookup<PrinterHandle>(HandleValue(handle));
  if (!opened) return ERROR_INVALID_HANDLE;
  printer_ = spooler_.FindPrinter(opened->PrinterName());
  if (!printer_) return ERROR_INVALID_HANDLE;
  // printer_ is already set when access is denied, so callers must go by the result, not the
  // pointer.
  return opened->Allows(required) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

bool SpoolerSession::IsValidName(std::u16string_view name, std::u16string_view forbidden) {
  if (name.empty() || name.size() > Spooler::kMaxNameLength) return false;
  return std::none_of(name.begin(), name.end(), [&](char16_t unit) {
    return unit < 0x20 || forbidden.find(unit) != std::u16string_view::npos;
  });
}

bool SpoolerSession::IsServerName(std::u16string_view name) {
  // The size test refuses a bare "\\", and as a backslash is forbidden in the rest,
  // "\\server\share" fails too.
  return name.size() > 2 && name.starts_with(u"\\\\") && IsValidName(name.substr(2), kForbiddenInSpoolerNames);
}

bool SpoolerSession::IsOwnEnvironment(LPCWSTR environment) {
  return !environment || EqualsNoCase(environment, Spooler::kEnvironment);
}

std::u16string_view SpoolerText(LPCWSTR text) { return text ? std::u16string_view(text) : u""; }

BOOL SpoolerFailure(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace plat
