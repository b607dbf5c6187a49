// The printer-driver entry points. Each marks activity for the keep-alive worker, builds
// a printer key, acquires the printer's UI driver object from the driver server, calls
// the one operation of it that implements the entry point and releases it again; the
// property sheets keep the object from INIT to DESTROY and DrvDocumentEvent from
// CREATEDCPRE to DELETEDC. Pointers and sizes are checked before anything is built.
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "driver/GDriver.h"
#include "driver/GDriverServer.h"
#include "driver/GPrinterKey.h"
#include "driver/ModelFile.h"
#include "model/values/TextConversion.h"
#include "platform/system/LastError.h"
#include "winnt40/EntryPoints.h"
#include "winnt40/GDevModeDescription.h"
#include "winnt40/GDocumentEventTable.h"
#include "winnt40/GDriverModule.h"
#include "winnt40/GKeepAlive.h"
#include "winnt40/GNTUIDriver.h"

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

// The road to one of the UI driver object's operations; a driver object of another kind
// answers the failure value.
template <class Result, class Operation>
Result OnUIDriver(HANDLE printer, const OLWString& name, Result failure, Operation operation) {
  return OnDriver(printer, name, failure, [&](GDriver& driver) {
    auto* uiDriver = dynamic_cast<GNTUIDriver*>(&driver);
    return uiDriver == nullptr ? failure : operation(*uiDriver);
  });
}

using SheetOperation = LONG (GNTUIDriver::*)(PROPSHEETUI_INFO*, LPARAM);

// The object of a sheet's first call (INIT): acquired, told its handle and kept in the
// sheet's user data. Null when none can be had.
GNTUIDriver* AcquireForSheet(GDriverServer& server, PROPSHEETUI_INFO& sheet, HANDLE printer) {
  GDriverServer::Handle handle = 0;
  GDriver* acquired = server.AcquireDriver(KeyFor(printer, OLWString()), handle);
  if (acquired == nullptr) return nullptr;
  auto* uiDriver = dynamic_cast<GNTUIDriver*>(acquired);
  if (uiDriver == nullptr) {
    server.ReleaseDriver(handle);
    return nullptr;
  }
  uiDriver->SetServerHandle(handle);
  sheet.UserData = reinterpret_cast<ULONG_PTR>(uiDriver);
  return uiDriver;
}

// The object a later call of the sheet finds in its user data, once the server confirms
// it still holds it: user data the sheet did not get from INIT is never followed.
GNTUIDriver* FindForSheet(GDriverServer& server, const PROPSHEETUI_INFO& sheet) {
  GDriverServer::Handle handle = 0;
  if (!server.FindDriverHandleOfObject(handle, reinterpret_cast<const void*>(sheet.UserData))) return nullptr;
  return dynamic_cast<GNTUIDriver*>(server.FindDriver(handle));
}

// A property sheet keeps the printer's object from its INIT call to its DESTROY call.
LONG OnSheet(PROPSHEETUI_INFO& sheet, LPARAM parameter, HANDLE printer, SheetOperation operation) {
  MarkActivity();
  GDriverServer* server = GDriverServer::Instance();
  if (server == nullptr) return 0;
  GNTUIDriver* uiDriver = sheet.Reason == PROPSHEETUI_REASON_INIT ? AcquireForSheet(*server, sheet, printer)
                                                                   : FindForSheet(*server, sheet);
  if (uiDriver == nullptr) return 0;
  const LONG result = (uiDriver->*operation)(&sheet, parameter);
  if (sheet.Reason == PROPSHEETUI_REASON_DESTROY) server->ReleaseDriver(uiDriver->GetServerHandle());
  return result;
}

bool InvalidParameter() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// Answers a host's text: its length with the terminating 0, written only when it all fits.
DWORD HandTextOver(const std::string& text, LPSTR buffer, DWORD size) {
  if (text.empty()) return 0;
  const auto needed = static_cast<DWORD>(text.size() + 1);
  if (buffer != nullptr && size >= needed) std::memcpy(buffer, text.c_str(), needed);
  return needed;
}

}  // namespace

DWORD DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability, LPVOID output, PDEVMODEW devMode) {
  return OnUIDriver(printer, TextOf(deviceName), DWORD{0}, [&](GNTUIDriver& driver) {
    return driver.DeviceCapabilities(printer, deviceName, capability, output, devMode);
  });
}

LONG DrvDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW output, PDEVMODEW input,
                           DWORD mode) {
  return OnUIDriver(printer, TextOf(deviceName), LONG{0}, [&](GNTUIDriver& driver) {
    return driver.DocumentProperties(window, printer, deviceName, output, input, mode);
  });
}

LONG DrvAdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW output,
                                   PDEVMODEW input) {
  return OnUIDriver(printer, TextOf(deviceName), LONG{0}, [&](GNTUIDriver& driver) {
    return driver.AdvancedDocumentProperties(window, printer, deviceName, output, input);
  });
}

BOOL PrinterProperties(HWND window, HANDLE printer) {
  return OnUIDriver(printer, OLWString(), BOOL{0},
                    [&](GNTUIDriver& driver) { return driver.PrinterProperties(window, printer); });
}

BOOL DrvConvertDevMode(LPWSTR printerName, PDEVMODEW input, PDEVMODEW output, LONG* sizeNeeded, DWORD mode) {
  if (printerName == nullptr || sizeNeeded == nullptr) return InvalidParameter();
  return OnUIDriver(nullptr, OLWString(printerName), BOOL{0}, [&](GNTUIDriver& driver) {
    return driver.ConvertDevMode(printerName, input, output, sizeNeeded, mode);
  });
}

BOOL DevQueryPrintEx(PDEVQUERYPRINT_INFO query) {
  if (query == nullptr || query->cbSize < plat::kDevQueryPrintInfoSize) return InvalidParameter();
  return OnUIDriver(query->hPrinter, OLWString(), BOOL{0}, [&](GNTUIDriver& driver) { return driver.QueryPrint(query); });
}

BOOL DrvUpgradePrinter(DWORD level, LPBYTE upgradeInfo) {
  const auto* info = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(upgradeInfo);
  if (level != 1 || info == nullptr || info->pPrinterName == nullptr || info->pOldDriverDirectory == nullptr) {
    return InvalidParameter();
  }
  return OnUIDriver(nullptr, OLWString(info->pPrinterName), BOOL{0},
                    [&](GNTUIDriver& driver) { return driver.UpgradePrinter(level, upgradeInfo); });
}

BOOL DrvPrinterEvent(LPWSTR printerName, INT event, DWORD flags, LPARAM parameter) {
  if (printerName == nullptr) return InvalidParameter();
  return OnUIDriver(nullptr, OLWString(printerName), BOOL{0}, [&](GNTUIDriver& driver) {
    return driver.PrinterEvent(printerName, event, flags, parameter);
  });
}

LONG DrvDocumentPropertySheets(PPROPSHEETUI_INFO sheet, LPARAM parameter) {
  const auto* header =
      reinterpret_cast<const DOCUMENTPROPERTYHEADER*>(sheet != nullptr ? sheet->lParamInit : parameter);
  if (header == nullptr) return kNoSheetHeader;
  if (header->cbSize < plat::kDocumentPropertyHeaderSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kNoSheetHeader;
  }
  if (sheet == nullptr) {
    // The call that only asks for settings: the ordinary road.
    return OnUIDriver(header->hPrinter, OLWString(), LONG{0},
                      [&](GNTUIDriver& driver) { return driver.DocumentPropertySheets(nullptr, parameter); });
  }
  return OnSheet(*sheet, parameter, header->hPrinter, &GNTUIDriver::DocumentPropertySheets);
}

LONG DrvDevicePropertySheets(PPROPSHEETUI_INFO sheet, LPARAM parameter) {
  if (sheet == nullptr || sheet->lParamInit == 0) return kNoSheetHeader;
  const auto* header = reinterpret_cast<const DEVICEPROPERTYHEADER*>(sheet->lParamInit);
  if (header->cbSize < plat::kDevicePropertyHeaderSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kNoSheetHeader;
  }
  return OnSheet(*sheet, parameter, header->hPrinter, &GNTUIDriver::DevicePropertySheets);
}

INT DrvDocumentEvent(HANDLE printer, HDC dc, INT event, ULONG inputSize, LPVOID input, ULONG outputSize,
                     LPVOID output) {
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
  auto* uiDriver = dynamic_cast<GNTUIDriver*>(driver);
  const INT result = uiDriver == nullptr
                         ? DOCUMENTEVENT_FAILURE
                         : uiDriver->DocumentEvent(printer, dc, event, inputSize, input, outputSize, output);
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

DWORD KZDrv_DescribeDevMode(LPCWSTR printerName, const DEVMODEW* devMode, LPSTR text, DWORD size) {
  if (printerName == nullptr || devMode == nullptr) return 0;
  return OnUIDriver(nullptr, OLWString(printerName), DWORD{0}, [&](GNTUIDriver& driver) {
    return HandTextOver(GDevModeDescription::Describe(driver, *devMode), text, size);
  });
}

DWORD KZDrv_WhyDevModePrivatePartIsNotTaken(LPCWSTR printerName, const DEVMODEW* devMode, LPSTR text, DWORD size) {
  if (printerName == nullptr || devMode == nullptr) return 0;
  return OnUIDriver(nullptr, OLWString(printerName), DWORD{0}, [&](GNTUIDriver& driver) {
    return HandTextOver(GDevModeDescription::WhyPrivatePartIsNotTaken(driver, *devMode), text, size);
  });
}

DWORD KZDrv_WhyDataFileDoesNotLoad(LPCWSTR dataFile, LPSTR text, DWORD size) {
  MarkActivity();
  if (dataFile == nullptr) return HandTextOver("no driver data file is named", text, size);
  OLCString narrowPath;
  WideToNarrow(OLWString(dataFile), narrowPath);
  if (narrowPath.IsEmpty()) return HandTextOver("no driver data file is named", text, size);
  driver::ModelParts parts;
  std::string why;
  if (driver::ModelFile::Load(narrowPath.Data(), parts, why)) return 0;
  return HandTextOver(why, text, size);
}
