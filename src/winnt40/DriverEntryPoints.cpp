// The printer-driver entry points. Each marks activity for the keep-alive worker, builds
// a printer key, acquires the printer's UI driver object from the driver server, calls
// the one operation of it that implements the entry point and releases it again; the
// property sheets keep the object from INIT to DESTROY and DrvDocumentEvent from
// CREATEDCPRE to DELETEDC. Pointers and sizes are checked before anything is built.
#include <memory>
#include <new>

#include "driver/GDriver.h"
#include "driver/GDriverServer.h"
#include "driver/GPrinterKey.h"
#include "model/values/TextConversion.h"
#include "platform/system/LastError.h"
#include "winnt40/EntryPoints.h"
#include "winnt40/GDocumentEventTable.h"
#include "winnt40/GDriverModule.h"
#include "winnt40/GKeepAlive.h"

namespace {

constexpr LONG kNoSheetHeader = -1;
constexpr WORD kRegisterFailed = 1;

// The module works on without its keep-alive worker: its answers are not needed.
void MarkActivity() {
  if (GKeepAlive* keepAlive = GDriverModule::KeepAlive()) static_cast<void>(keepAlive->MarkActivity());
}

void SetDocumentOpen(bool open) {
  if (GKeepAlive* keepAlive = GDriverModule::KeepAlive()) static_cast<void>(keepAlive->SetDocumentOpen(open));
}

// A key for the printer; null when it cannot be allocated (the server then makes nothing).
std::unique_ptr<GPrinterKey> KeyFor(HANDLE printer, const OLWString& name) {
  return std::unique_ptr<GPrinterKey>(new (std::nothrow) GPrinterKey(printer, name, 0));
}

OLWString TextOf(LPCWSTR text) { return text != nullptr ? OLWString(text) : OLWString(); }

// The printer's driver object for one call: acquired when made, given back when it goes.
class AcquiredDriver {
 public:
  AcquiredDriver(HANDLE printer, const OLWString& name) : server_(GDriverServer::Instance()) {
    if (server_ != nullptr) driver_ = server_->AcquireDriver(KeyFor(printer, name), handle_);
  }
  ~AcquiredDriver() {
    if (driver_ != nullptr) server_->ReleaseDriver(handle_);
  }
  AcquiredDriver(const AcquiredDriver&) = delete;
  AcquiredDriver& operator=(const AcquiredDriver&) = delete;

  GDriver* get() const { return driver_; }

 private:
  GDriverServer* server_;
  GDriver* driver_ = nullptr;
  GDriverServer::Handle handle_ = 0;
};

// The ordinary road: the operation's answer, or `failure` when no object can be had.
template <class Result, class Operation>
Result OnDriver(HANDLE printer, const OLWString& name, Result failure, Operation operation) {
  MarkActivity();
  AcquiredDriver driver(printer, name);
  if (driver.get() == nullptr) return failure;
  return operation(*driver.get());
}

// The UI driver object's operations are not in the module yet: every entry point that
// needs one reaches the object and answers its failure value.
template <class Result>
auto Pending(Result failure) {
  return [failure](GDriver&) { return failure; };
}

bool InvalidParameter() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

}  // namespace

DWORD DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD, LPVOID, PDEVMODEW) {
  return OnDriver(printer, TextOf(deviceName), DWORD{0}, Pending(DWORD{0}));
}

LONG DrvDocumentProperties(HWND, HANDLE printer, LPWSTR deviceName, PDEVMODEW, PDEVMODEW, DWORD) {
  return OnDriver(printer, TextOf(deviceName), LONG{0}, Pending(LONG{0}));
}

LONG DrvAdvancedDocumentProperties(HWND, HANDLE printer, LPWSTR deviceName, PDEVMODEW, PDEVMODEW) {
  return OnDriver(printer, TextOf(deviceName), LONG{0}, Pending(LONG{0}));
}

BOOL PrinterProperties(HWND, HANDLE printer) { return OnDriver(printer, OLWString(), BOOL{0}, Pending(BOOL{0})); }

BOOL DrvConvertDevMode(LPWSTR printerName, PDEVMODEW, PDEVMODEW, LONG* sizeNeeded, DWORD) {
  if (printerName == nullptr || sizeNeeded == nullptr) return InvalidParameter();
  return OnDriver(nullptr, OLWString(printerName), BOOL{0}, Pending(BOOL{0}));
}

BOOL DevQueryPrintEx(PDEVQUERYPRINT_INFO query) {
  if (query == nullptr || query->cbSize < plat::kDevQueryPrintInfoSize) return InvalidParameter();
  return OnDriver(query->hPrinter, OLWString(), BOOL{0}, Pending(BOOL{0}));
}

BOOL DrvUpgradePrinter(DWORD level, LPBYTE upgradeInfo) {
  const auto* info = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(upgradeInfo);
  if (level != 1 || info == nullptr || info->pPrinterName == nullptr || info->pOldDriverDirectory == nullptr) {
    return InvalidParameter();
  }
  return OnDriver(nullptr, OLWString(info->pPrinterName), BOOL{0}, Pending(BOOL{0}));
}

BOOL DrvPrinterEvent(LPWSTR printerName, INT, DWORD, LPARAM) {
  if (printerName == nullptr) return InvalidParameter();
  return OnDriver(nullptr, OLWString(printerName), BOOL{0}, Pending(BOOL{0}));
}

LONG DrvDocumentPropertySheets(PPROPSHEETUI_INFO sheet, LPARAM parameter) {
  const auto* header =
      reinterpret_cast<const DOCUMENTPROPERTYHEADER*>(sheet != nullptr ? sheet->lParamInit : parameter);
  if (header == nullptr) return kNoSheetHeader;
  if (header->cbSize < plat::kDocumentPropertyHeaderSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kNoSheetHeader;
  }
  return OnDriver(header->hPrinter, OLWString(), LONG{0}, Pending(LONG{0}));
}

LONG DrvDevicePropertySheets(PPROPSHEETUI_INFO sheet, LPARAM) {
  if (sheet == nullptr || sheet->lParamInit == 0) return kNoSheetHeader;
  const auto* header = reinterpret_cast<const DEVICEPROPERTYHEADER*>(sheet->lParamInit);
  if (header->cbSize < plat::kDevicePropertyHeaderSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kNoSheetHeader;
  }
  return OnDriver(header->hPrinter, OLWString(), LONG{0}, Pending(LONG{0}));
}

INT DrvDocumentEvent(HANDLE printer, HDC, INT event, ULONG, LPVOID, ULONG, LPVOID) {
  MarkActivity();
  GDriverServer* server = GDriverServer::Instance();
  GDocumentEventTable* table = GDriverModule::DocumentEvents();
  if (server == nullptr || table == nullptr) return DOCUMENTEVENT_FAILURE;
  const INT code = event & 0xFFFF;
  GDriverServer::Handle handle = 0;
  GDriver* driver = nullptr;
  if (code == DOCUMENTEVENT_CREATEDCPRE) {
    driver = server->AcquireDriver(KeyFor(printer, OLWString()), handle);
    if (driver == nullptr) return DOCUMENTEVENT_FAILURE;
    GDocumentEventTable::ServerHandle replaced = 0;
    // A second device context on the same printer handle takes the entry over; the
    // object the first one held goes back to the server instead of staying registered.
    if (table->Insert(printer, handle, replaced)) server->ReleaseDriver(replaced);
    SetDocumentOpen(true);
  } else {
    if (!table->Find(printer, handle)) return DOCUMENTEVENT_FAILURE;
    driver = server->FindDriver(handle);
    if (driver == nullptr) return DOCUMENTEVENT_FAILURE;
  }
  const INT result = Pending(INT{DOCUMENTEVENT_FAILURE})(*driver);
  if (code == DOCUMENTEVENT_DELETEDC || (code == DOCUMENTEVENT_CREATEDCPRE && result == 0)) {
    const size_t left = table->Remove(printer);
    server->ReleaseDriver(handle);
    if (left == 0) SetDocumentOpen(false);
  }
  return result;
}

WORD KZDrv_RegisterExtension(LPCSTR printerName, LPVOID, LPCSTR extensionName, DWORD flag) {
  if (printerName == nullptr || extensionName == nullptr) return kRegisterFailed;
  OLWString wideName;
  NarrowToWide(OLCString(printerName), wideName);
  return OnDriver(nullptr, wideName, kRegisterFailed, [&](GDriver& driver) {
    return driver.RegisterExtension(OLCString(extensionName), static_cast<int32_t>(flag));
  });
}
