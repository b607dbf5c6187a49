/*
 * Builds and compares the keys that tell one printer's driver object from another's. The
 * completing constructor uses the caller's handle or opens one by name, lets CompleteFromSpooler
 * fill in the names, and closes only what it opened. The comparisons then work on the stored parts
 * alone, without asking the spooler again.
 */
#include "driver/GPrinterKey.h"

#include <vector>

#include "platform/spooler/Winspool.h"
#include "platform/system/LastError.h"

namespace {

bool SameText(const OLWString& a, const OLWString& b) {
  if (a.Length() != b.Length()) return false;
  for (uint32_t i = 0; i < a.Length(); ++i) {
    if (a.CharAt(i) != b.CharAt(i)) return false;
  }
  return true;
}

OLWString TextOf(LPCWSTR text) { return text ? OLWString(text) : OLWString(); }

}  // namespace

GPrinterKey::GPrinterKey(HANDLE printer, const OLWString& printerName, int32_t flag)
    : printer_(printer), printerName_(printerName), flag_(flag) {
  HANDLE opened = nullptr;
  // The printer is opened by name only when the caller gave no handle; on failure the names stay
  // as given.
  if (printer_ == nullptr && OpenPrinterW(const_cast<LPWSTR>(printerName_.Data()), &opened, nullptr) != 1) {
    opened = nullptr;
  }
  const HANDLE handle = printer_ != nullptr ? printer_ : opened;
  if (handle != nullptr) CompleteFromSpooler(handle);
  // printer_ stays null for a key built from a name, so such a key never equals one built with a
  // handle, even for the same printer.
  if (opened != nullptr) ClosePrinter(opened);
}

GPrinterKey::GPrinterKey(HANDLE printer, const OLWString& printerName, const OLWString& driverName,
                         const OLWString& portName, int32_t flag)
    : printer_(printer), printerName_(printerName), driverName_(driverName), portName_(portName), flag_(flag) {}

void GPrinterKey::CompleteFromSpooler(HANDLE printer) {
  DWORD needed = 0;
  // This first call only asks for the record's size, so failing with ERROR_INSUFFICIENT_BUFFER is
  // the expected answer and any other error ends the completion.
  if (!GetPrinterW(printer, 2, nullptr, 0, &needed) && GetLastError() != ERROR_INSUFFICIENT_BUFFER) return;
  // Pointer-aligned: the record's texts point into the same buffer.
  std::vector<uint64_t> buffer((needed + sizeof(uint64_t) - 1) / sizeof(uint64_t) + 1);
  auto* bytes = reinterpret_cast<LPBYTE>(buffer.data());
  // The size check guards the cast below, and a record that has outgrown the buffer since the
  // first call fails here with the names untouched.
  if (needed < sizeof(PRINTER_INFO_2W) || !GetPrinterW(printer, 2, bytes, needed, &needed)) return;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(bytes);
  // The key always ends with the spooler's form of the printer name.
  if (info->pPrinterName != nullptr) printerName_ = TextOf(info->pPrinterName);
  // A null driver or port name becomes empty text, whereas a null printer name above leaves the
  // caller's name in place.
  driverName_ = TextOf(info->pDriverName);
  portName_ = TextOf(info->pPortName);
}

bool GPrinterKey::IsEqual(const GDriverKey& other) const {
  const auto* key = dynamic_cast<const GPrinterKey*>(&other);
  return key != nullptr && printer_ == key->printer_ && SameText(printerName_, key->printerName_) &&
         flag_ == key->flag_ && SameText(driverName_, key->driverName_) && SameText(portName_, key->portName_);
}

bool GPrinterKey::IsSameDevice(const GDriverKey& other) const {
  const auto* key = dynamic_cast<const GPrinterKey*>(&other);
  return key != nullptr && SameText(driverName_, key->driverName_);
}
