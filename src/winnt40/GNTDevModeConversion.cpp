/*
 * Convert rejects a bad mode, layout or buffer size before it opens the printer. It then lends the
 * opened handle to the driver object, has the handler load the printer's DEVMODE or a newly built
 * default, merges the caller's input when converting, and copies the result out. The order matters
 * because UpdatePrinterInfo stores through whatever handle the driver holds at that moment, which
 * during a conversion is the one opened here.
 */
#include "winnt40/GNTDevModeConversion.h"

#include <memory>
#include <vector>

#include "driver/GOSFactory.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/core/MPersistentObject.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/spooler/SpoolerRecords.h"
#include "platform/system/LastError.h"
#include "settings/admin/GDMCLastUpdateCheck.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "winnt40/GNTUIDriver.h"

namespace {

// A remote printer's record names its server; one that cannot be read counts as remote,
// so that it is opened with no more than the default access.
bool IsLocalPrinter(HANDLE printer) {
  const std::vector<BYTE> record = GNTDriver::ReadPrinterRecord(printer);
  return !record.empty() && reinterpret_cast<const PRINTER_INFO_2W*>(record.data())->pServerName == nullptr;
}

BOOL Refused(DWORD error) {
  SetLastError(error);
  return FALSE;
}

bool IsCurrentLayout(const DEVMODEW* devMode) {
  return devMode != nullptr && GNTDevModeHandler::IsCurrentLayout(*devMode);
}

// The driver object works with the opened printer for the conversion, then with its own
// handle again; the opened one is closed.
class ConversionPrinter {
 public:
  // The exchange hands back the handle the driver held until now; own_ keeps it for the
  // destructor.
  ConversionPrinter(GNTUIDriver& driver, HANDLE opened)
      : driver_(driver), opened_(opened), own_(driver.ExchangePrinterHandle(opened)) {}
  // The driver gets its own handle back before the opened one is closed, so it is not left holding
  // a closed handle.
  ~ConversionPrinter() {
    (void)driver_.ExchangePrinterHandle(own_);
    (void)ClosePrinter(opened_);
  }
  // A copy would exchange the handles back and close the opened one a second time.
  ConversionPrinter(const ConversionPrinter&) = delete;
  ConversionPrinter& operator=(const ConversionPrinter&) = delete;

 private:
  GNTUIDriver& driver_;
  HANDLE opened_;
  HANDLE own_;
};

}  // namespace

BOOL GNTDevModeConversion::Convert(LPWSTR printerName, const DEVMODEW* input, DEVMODEW* output, LONG* size,
                                   DWORD mode) {
  if (mode != CDM_CONVERT && mode != CDM_DRIVER_DEFAULT) return FALSE;
  const bool merge = mode == CDM_CONVERT;
  if (merge && !IsCurrentLayout(input)) return Refused(ERROR_INVALID_PARAMETER);
  // The cast keeps the comparison signed: a negative size counts as too small instead of turning
  // into a huge unsigned number.
  if (*size < static_cast<LONG>(GNTDriver::kFullDevModeSize)) {
    *size = static_cast<LONG>(GNTDriver::kFullDevModeSize);
    return Refused(ERROR_INSUFFICIENT_BUFFER);
  }
  // The output's private part is read only once the caller's size says it is there.
  if (merge && !IsCurrentLayout(output)) return Refused(ERROR_INVALID_PARAMETER);
  HANDLE opened = OpenForConversion(printerName);
  if (opened == nullptr) return FALSE;
  // From here on each return, failed or not, gives the driver its own handle back and closes the
  // opened one.
  const ConversionPrinter printer(driver_, opened);
  if (!TakePrinterDefault(printerName)) return FALSE;
  GNTDevModeHandler& handler = *driver_.GetDevModeHandler();
  if (merge && handler.MergeIn(input) == 0) {
    // The half-merged settings are not kept: the printer's DEVMODE stands again.
    (void)driver_.ReloadDevMode();
    return Refused(ERROR_INVALID_PARAMETER);
  }
  // Only a request for the driver default gets here without an output, since a merge has already
  // refused a null one. The default has been ensured by now, and the caller's size stays as it
  // was.
  if (output == nullptr) return TRUE;
  if (handler.CopyOut(output) == 0) return FALSE;
  *size = static_cast<LONG>(GNTDriver::kFullDevModeSize);
  return TRUE;
}

HANDLE GNTDevModeConversion::OpenForConversion(LPWSTR printerName) {
  // The first open asks for no particular access and serves only to read the printer's record,
  // which decides the access of the second.
  HANDLE probe = nullptr;
  if (!OpenPrinterW(printerName, &probe, nullptr)) return nullptr;
  const bool local = IsLocalPrinter(probe);
  (void)ClosePrinter(probe);
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, local ? GNTUIDriver::kAdminAccess : 0};
  HANDLE opened = nullptr;
  if (!OpenPrinterW(printerName, &opened, &defaults)) return nullptr;
  return opened;
}

bool GNTDevModeConversion::TakePrinterDefault(LPWSTR printerName) {
  // Only the result 1 means that the printer's own DEVMODE was taken; after any other result a
  // default is built.
  if (driver_.ReloadDevMode() == 1) return true;
  std::unique_ptr<MPersistentObject> fresh(driver_.CreateDocumentSettings());
  if (!fresh) return false;
  if (AttributeAccess::Value(fresh.get(), attr::kAdminConfigEnabled) == 1) RunAdministratorCheck(*fresh, printerName);
  // The administrator check comes before this call so that what it changes in the fresh settings
  // is packed too. The store that follows may fail without failing the conversion, as its result
  // is dropped.
  if (driver_.ApplySettings(fresh.get(), 0) == 0) return false;
  (void)UpdatePrinterInfo();
  return true;
}

void GNTDevModeConversion::RunAdministratorCheck(MPersistentObject& settings, LPWSTR printerName) {
  MPersistentObject* pool = driver_.CachedWatermarkPool();
  MPersistentObject* driverData = settings.FindById(attr::kDriverData);
  if (pool != nullptr && driverData != nullptr && !driverData->ReplaceById(attr::kWatermarkPool, pool)) {
    // When nothing was there to replace, a deep copy is added, so the settings tree does not take
    // over the driver's cached pool itself.
    driverData->Add(pool->DeepCopy());
  }
  if (GOSFactory* factory = GOSFactory::Instance()) {
    (void)factory->SetPrinterString(&driver_, OLWString(u"Stale"), OLWString(u"FALSE"));
  }
  GDMCLastUpdateCheck check(&settings, &driver_);
  (void)check.Run(OLWString(printerName), 0);
}

BOOL GNTDevModeConversion::UpdatePrinterInfo() {
  GNTDevModeHandler* handler = driver_.GetDevModeHandler();
  HANDLE printer = driver_.GetPrinterHandle();
  if (handler == nullptr || printer == nullptr) return FALSE;
  // The stand-in of a damaged default nobody changed: the damaged one stays.
  if (driver_.IsUnchangedDamagedDevMode()) return TRUE;
  std::vector<BYTE> record = GNTDriver::ReadPrinterRecord(printer);
  if (record.empty()) return FALSE;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(record.data());
  // The record goes back as it was read except for two pointers: the DEVMODE becomes the
  // handler's, and a null security descriptor tells SetPrinter to leave the printer's security
  // alone.
  info->pDevMode = handler->GetDevMode();
  info->pSecurityDescriptor = nullptr;
  // Clears any older error code, so that one found after the store is not left over from an
  // earlier call.
  SetLastError(ERROR_SUCCESS);
  const BOOL stored = SetPrinterW(printer, 2, record.data(), 0);
  if (stored) driver_.DevModeStored();
  return stored;
}
