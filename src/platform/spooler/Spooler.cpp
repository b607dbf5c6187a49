/*
 * Guards one set of spooler contents with a recursive mutex and looks entries up by name, ignoring
 * case. Because the mutex is recursive, Replace and SetUserRights can take it again on a thread
 * that already holds it.
 */
#include "platform/spooler/Spooler.h"

#include <algorithm>

#include "platform/text/NameCase.h"

namespace plat {

namespace {

template <class Entry>
Entry* FindByName(std::vector<Entry>& entries, std::u16string_view name) {
  auto found = std::find_if(entries.begin(), entries.end(),
                            [&](const Entry& entry) { return EqualsNoCase(entry.name, name); });
  // The pointer leads into the vector itself, so it is good only until entries are added, removed
  // or replaced; keep the lock while using it.
  return found == entries.end() ? nullptr : &*found;
}

}  // namespace

std::unique_lock<std::recursive_mutex> Spooler::Lock() const {
  return std::unique_lock(mutex_);
}

void Spooler::Replace(SpoolerContents contents) {
  auto lock = Lock();
  contents_ = std::move(contents);
}

SpoolerPrinter* Spooler::FindPrinter(std::u16string_view name) {
  return FindByName(contents_.printers, name);
}

SpoolerDriver* Spooler::FindDriver(std::u16string_view name) {
  return FindByName(contents_.drivers, name);
}

bool Spooler::IsDriverInUse(std::u16string_view name) const {
  return std::any_of(contents_.printers.begin(), contents_.printers.end(),
                     [&](const SpoolerPrinter& printer) { return EqualsNoCase(printer.driverName, name); });
}

bool Spooler::SetUserRights(std::u16string_view printerName, ACCESS_MASK rights) {
  auto lock = Lock();
  SpoolerPrinter* printer = FindPrinter(printerName);
  if (!printer) return false;
  printer->userRights = rights;
  return true;
}

std::u16string Spooler::PrinterKeyPath(std::u16string_view printerName) {
  std::u16string keyName(printerName);
  // A backslash would split the name into nested registry keys, so "\\server\Laser" becomes the
  // single key ",,server,Laser".
  std::replace(keyName.begin(), keyName.end(), u'\\', u',');
  return u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" + keyName;
}

std::u16string Spooler::PrinterDataPath(std::u16string_view printerName) {
  return PrinterKeyPath(printerName) + u"\\PrinterDriverData";
}

}  // namespace plat
