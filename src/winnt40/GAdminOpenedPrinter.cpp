/*
 * Swaps a printer handle with administrator's access into the UI driver object for the length of a
 * scope, then swaps the earlier one back.
 */
#include "winnt40/GAdminOpenedPrinter.h"

#include "platform/spooler/PrinterCalls.h"
#include "platform/spooler/SpoolerRecords.h"
#include "winnt40/GNTUIDriver.h"

GAdminOpenedPrinter::GAdminOpenedPrinter(GNTUIDriver& driver, const OLWString& printerName) : driver_(driver) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, GNTUIDriver::kAdminAccess};
  OLWString name = printerName;
  if (!OpenPrinterW(const_cast<LPWSTR>(name.Data()), &printer_, &defaults)) printer_ = nullptr;
  if (printer_ == nullptr) return;
  before_ = driver_.ExchangePrinterHandle(printer_);
  exchanged_ = true;
}

GAdminOpenedPrinter::~GAdminOpenedPrinter() {
  Close();
  // exchanged_ decides here, not printer_, which Close has already nulled; after a failed open the
  // driver was never touched and keeps its own handle.
  if (exchanged_) (void)driver_.ExchangePrinterHandle(before_);
}

void GAdminOpenedPrinter::Close() {
  if (printer_ == nullptr) return;
  (void)ClosePrinter(printer_);
  printer_ = nullptr;
  (void)driver_.ExchangePrinterHandle(nullptr);
}
