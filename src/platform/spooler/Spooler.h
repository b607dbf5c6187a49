#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/spooler/SpoolerContents.h"

namespace plat {

// The spooler of the simulated machine, a world area: a fresh world has no drivers, no
// printers and only the built-in forms. The winspool calls (Winspool.h) serve it; a kept
// machine saves and replaces its contents whole.
//
// A printer's printer data is not kept here: it is the registry key that
// PrinterDataPath names, so the spooler calls and direct registry access see one store.
class Spooler {
 public:
  // The only environment this machine runs drivers for, and where their files go.
  static constexpr std::u16string_view kEnvironment = u"Windows NT x86";
  static constexpr std::u16string_view kDriverDirectory =
      u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86";
  static constexpr DWORD kDriverVersion = 3;
  // Longest printer, share, port, driver and form name.
  static constexpr size_t kMaxNameLength = 220;

  // Serialises every use of the contents; the winspool calls hold it for their whole run.
  std::unique_lock<std::recursive_mutex> Lock() const;

  // The contents; call with the lock held.
  SpoolerContents& Contents() { return contents_; }
  const SpoolerContents& Contents() const { return contents_; }
  // Puts a complete new set of contents in place of the old.
  void Replace(SpoolerContents contents);

  // Names compare without regard to case. Call with the lock held.
  SpoolerPrinter* FindPrinter(std::u16string_view name);
  SpoolerDriver* FindDriver(std::u16string_view name);
  bool IsDriverInUse(std::u16string_view name) const;

  // Control of the simulated machine: the rights the user holds on a printer (on Windows
  // they come from the printer's security descriptor, which this machine does not keep).
  // A user with PRINTER_ACCESS_USE alone opens the printer to print but never to change
  // it. False when there is no such printer.
  [[nodiscard]] bool SetUserRights(std::u16string_view printerName, ACCESS_MASK rights);

  // The registry key (under HKEY_LOCAL_MACHINE) of a printer, and its printer data.
  // Backslashes of a network printer's name become commas in the key name.
  static std::u16string PrinterKeyPath(std::u16string_view printerName);
  static std::u16string PrinterDataPath(std::u16string_view printerName);

 private:
  mutable std::recursive_mutex mutex_;
  SpoolerContents contents_;
};

}  // namespace plat
