/*
 * Carries out the printer UI requests of the Windows spooler for one printer. Most entry points
 * build a short-lived helper around this object and forward the call, while the property sheets
 * and the document events are created at first use and kept. The helpers share the object's
 * printer handle, which can be exchanged, replaced for a while by one opened by name, or
 * overridden by an administrator handle while admin mode is on. BindToPrinter moves the object to
 * another printer and drops what was kept for the previous one.
 */
#include "winnt40/GNTUIDriver.h"

#include <utility>
#include <vector>

#include "driver/GFontSetFiles.h"
#include "driver/GOSFactory.h"
#include "driver/GPrinterKey.h"
#include "model/attributes/AttributeAccess.h"
#include "winnt40/GNTPropertySheets.h"
#include "model/attributes/AttributeIds.h"
#include "model/values/TextConversion.h"
#include "platform/files/Files.h"
#include "platform/modules/Modules.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/spooler/SpoolerRecords.h"
#include "settings/providers/DeviceUpdate.h"
#include "settings/extensions/GExtensionManager.h"
#include "settings/providers/GProviderRegistry.h"
#include "winnt40/GDocumentEvents.h"
#include "winnt40/GNTDeviceCapabilities.h"
#include "winnt40/GNTDevModeConversion.h"
#include "winnt40/GNTDocumentProperties.h"
#include "winnt40/GNTDriverUpgrade.h"
#include "winnt40/GNTPrinterEvents.h"
#include "winnt40/GNTQueryPrint.h"

namespace {

constexpr DWORD kPathCharacters = 260;
constexpr const char16_t* kWriteTestName = u"RegWriteTestStr";

// The path of the process's main module; empty when it cannot be read.
OLWString HostExecutablePath() {
  WCHAR path[kPathCharacters] = {};
  // A path that does not fit returns the full buffer size, so a length of 260 counts as unreadable
  // and a cut path is never used.
  const DWORD length = GetModuleFileNameW(nullptr, path, kPathCharacters);
  return OLWString(path, length < kPathCharacters ? length : 0);
}

// The position just after the text's last path separator; 0 when it has none.
uint32_t AfterLastSeparator(const OLWString& text) {
  const GOSFactory* factory = GOSFactory::Instance();
  const char16_t separator = factory != nullptr ? factory->GetPathSeparator() : u'\\';
  // Walks back from the end: "C:\dir\a.dat" gives 7, the index of the "a", and a text ending in a
  // separator gives its whole length.
  uint32_t at = text.Length();
  while (at > 0 && text.CharAt(at - 1) != separator) --at;
  return at;
}

// True when the path names a file directly inside this module's directory, the driver's
// own: the font-set file names come from printer data, which must not make the driver copy
// over or delete a file anywhere else.
bool IsInDriverDirectory(const OLWString& path) {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return false;
  OLWString directory;
  factory->GetModuleDirectory(directory);
  const uint32_t nameStart = AfterLastSeparator(path);
  // The directory is expected without a trailing separator, hence the + 1. For "C:\drv" (6
  // characters), "C:\drv\a.bin" has its name at 7 and passes, while "C:\drv\sub\a.bin" has it at
  // 11 and is refused.
  if (directory.IsEmpty() || nameStart == 0 || nameStart != directory.Length() + 1) return false;
  const OLWString name(path.Data() + nameStart, path.Length() - nameStart);
  if (name.IsEmpty() || name == OLWString(u".") || name == OLWString(u"..")) return false;
  // Equal length alone proves nothing, so the leading part is compared too, in upper case because
  // Windows paths ignore case.
  return OLWString::ToUpper(OLWString(path.Data(), directory.Length())) == OLWString::ToUpper(directory);
}

}  // namespace

// The printer handle is borrowed: the destructor closes the administrator handle but leaves this
// one open.
GNTUIDriver::GNTUIDriver(HANDLE printer, const OLWString& printerName, const OLWString& driverName,
                         const OLWString& portName, int32_t)
    : GDriver(nullptr, nullptr), printer_(printer) {
  SetNames(printerName, driverName, portName);
  SetExtensionManager(std::make_unique<GExtensionManager>(this));
  UpdateApplicationFlags();
}

// The sheets and the extension manager refer to the object: they go first.
GNTUIDriver::~GNTUIDriver() {
  sheets_.reset();
  SetExtensionManager(nullptr);
  CloseAdminHandleIfOpen();
}

OLWString GNTUIDriver::GetLocation() {
  // The record's string pointers lead into this buffer, so it must stay alive until the result has
  // been built.
  const std::vector<BYTE> record = GetPrinterRecord();
  if (record.empty()) return OLWString();
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(record.data());
  return info->pLocation == nullptr ? OLWString() : OLWString(info->pLocation);
}

OLWString GNTUIDriver::GetJobName() { return jobName_; }

DWORD GNTUIDriver::DeviceCapabilities(HANDLE, LPWSTR, WORD capability, void* output, DEVMODEW* devMode) {
  // The DEVMODE is applied first because the answer is drawn from the driver's state. A failure
  // comes back as 0xFFFFFFFF, the -1 of the DeviceCapabilities call.
  if (SetDevMode(devMode) == 0) return static_cast<DWORD>(-1);
  return GNTDeviceCapabilities(*this, papers_).Answer(capability, output);
}

LONG GNTUIDriver::DocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                     DEVMODEW* input, DWORD mode) {
  return GNTDocumentProperties(*this).DocumentProperties(window, printer, deviceName, output, input, mode);
}

LONG GNTUIDriver::DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter) {
  return Sheets().DocumentPropertySheets(info, parameter);
}

LONG GNTUIDriver::AdvancedDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                             DEVMODEW* input) {
  return GNTDocumentProperties(*this).AdvancedDocumentProperties(window, printer, deviceName, output, input);
}

BOOL GNTUIDriver::ConvertDevMode(LPWSTR printerName, DEVMODEW* input, DEVMODEW* output, LONG* needed, DWORD mode) {
  return GNTDevModeConversion(*this).Convert(printerName, input, output, needed, mode);
}

LONG GNTUIDriver::DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter) {
  return Sheets().DevicePropertySheets(info, parameter);
}

BOOL GNTUIDriver::PrinterProperties(HWND window, HANDLE printer) { return Sheets().PrinterProperties(window, printer); }

int32_t GNTUIDriver::ShowManualDuplexSheet() { return Sheets().ShowManualDuplexSheet(); }

LONG GNTUIDriver::PromptDocumentSheet(HWND window, DOCUMENTPROPERTYHEADER& header) {
  return GNTPropertySheets::PromptDocumentSheet(window, header);
}

GNTPropertySheets& GNTUIDriver::Sheets() {
  // Kept between calls, unlike the temporary helpers, because a sheet's INIT and DESTROY arrive as
  // separate calls and must find the same descriptor and host.
  if (sheets_ == nullptr) sheets_ = std::make_unique<GNTPropertySheets>(*this);
  return *sheets_;
}

BOOL GNTUIDriver::QueryPrint(DEVQUERYPRINT_INFO* info) { return GNTQueryPrint(*this).Run(info); }

BOOL GNTUIDriver::UpgradePrinter(DWORD level, BYTE* upgradeInfo) {
  return GNTDriverUpgrade(*this).Run(level, upgradeInfo);
}

BOOL GNTUIDriver::PrinterEvent(LPWSTR printerName, INT event, DWORD flags, LPARAM parameter) {
  return GNTPrinterEvents(*this).Dispatch(printerName, event, flags, parameter);
}

INT GNTUIDriver::DocumentEvent(HANDLE, HDC dc, INT event, ULONG inputSize, void* input, ULONG outputSize,
                               void* output) {
  // One object handles the whole series of events, so what it holds from one event is still there
  // at the next.
  if (documentEvents_ == nullptr) documentEvents_ = std::make_unique<GDocumentEvents>(*this);
  return documentEvents_->Handle(dc, event, inputSize, input, outputSize, output);
}

LONG GNTUIDriver::ShowDocumentProperties(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                         DEVMODEW* input, DWORD mode) {
  return GNTDocumentProperties(*this).Show(window, printer, deviceName, output, input, mode);
}

LONG GNTUIDriver::ProcessDocumentProperties(const DOCUMENTPROPERTYHEADER& header) {
  return GNTDocumentProperties(*this).Process(header);
}

BOOL GNTUIDriver::UpdatePrinterInfo() { return GNTDevModeConversion(*this).UpdatePrinterInfo(); }

void GNTUIDriver::GetPrinterIdentity(OLWString& printerName, HANDLE& printer, int32_t& reserved) const {
  printerName = GetPrinterName();
  printer = printer_;
  reserved = 0;
}

// Returns the previous handle and closes neither, so a caller that swaps one in for a while must
// put the old one back.
HANDLE GNTUIDriver::ExchangePrinterHandle(HANDLE printer) { return std::exchange(printer_, printer); }

OLWString GNTUIDriver::GetHelpFilePath() {
  OLWString name;
  const OLCString* file = AttributeAccess::String(GetConfiguration(), attr::kHelpFileName);
  if (file == nullptr || NarrowToWide(*file, name) == 0) return OLWString();
  return InModuleDirectory(name);
}

int32_t GNTUIDriver::OpenPrinterForAdmin() {
  // An earlier administrator handle is closed first, which also ends admin mode. Opening does not
  // switch the mode on again; that takes SetAdminMode(1).
  if (adminHandle_ != nullptr) (void)ClosePrinterForAdmin();
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, kAdminAccess};
  HANDLE opened = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(GetPrinterName().Data()), &opened, &defaults)) return 0;
  adminHandle_ = opened;
  return 1;
}

int32_t GNTUIDriver::ClosePrinterForAdmin() {
  if (adminHandle_ != nullptr) (void)ClosePrinter(adminHandle_);
  // Handle and mode are reset together, so GetPrinterHandle falls back to the ordinary handle
  // instead of returning a closed one.
  adminHandle_ = nullptr;
  adminMode_ = 0;
  return 1;
}

// Only the value 1 switches the mode on, and only with an administrator handle open; otherwise a
// request for 1 leaves the mode as it was.
void GNTUIDriver::SetAdminMode(int32_t on) {
  if (on != 1) {
    adminMode_ = 0;
  } else if (adminHandle_ != nullptr) {
    adminMode_ = 1;
  }
}

// Finds out by writing a test value, first with the current handle and then in admin mode. When
// the second try succeeds, the administrator handle stays open and the mode stays on so that the
// caller's own writes can use them; the caller must close it afterwards, as RegisterExtension
// does.
int32_t GNTUIDriver::CanWriteRegistry() {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return 0;
  const OLWString name(kWriteTestName);
  if (factory->SetPrinterString(this, name, name)) return 1;
  if (adminHandle_ != nullptr || OpenPrinterForAdmin() == 0) return 0;
  SetAdminMode(1);
  if (factory->SetPrinterString(this, name, name)) return 1;
  (void)ClosePrinterForAdmin();
  return 0;
}

void GNTUIDriver::InstallFontFiles() {
  MPersistentObject* configuration = GetConfiguration();
  const OLCString* added = AttributeAccess::String(configuration, attr::kAddedFontsText);
  OLWString file;
  if (added == nullptr || added->Length() == 0 || NarrowToWide(*added, file) == 0) return;
  // A configuration without this attribute counts as 0, and the mass storage step is then skipped.
  if (AttributeAccess::Value(configuration, attr::kFontDIMMInstalled).value_or(0) != 0) {
    (void)GFontSetFiles::SetMassStorageFonts(*this, 1);
  }
  (void)GFontSetFiles::SetFontSetFile(*this, GFontSetFiles::kFirstDimmSet, file);
}

template <class Use>
void GNTUIDriver::WithPrinterOpenedByName(Use use) {
  // Runs the given work with printer_ pointing at a handle freshly opened by name with default
  // access. The own handle is put back before the opened one is closed, so printer_ does not keep
  // a dead handle. If the open fails, the work is not run at all.
  HANDLE opened = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(GetPrinterName().Data()), &opened, nullptr)) return;
  HANDLE own = printer_;
  printer_ = opened;
  use();
  printer_ = own;
  (void)ClosePrinter(opened);
}

int32_t GNTUIDriver::CopyServerFiles(const OLWString& printerPath) {
  WithPrinterOpenedByName([&] {
    // For "\\srv\prn" the name starts at 6, so the first 5 characters, "\\srv", become the server.
    // The return below leaves just the lambda, so the opened handle is still closed.
    const uint32_t serverEnd = AfterLastSeparator(printerPath);
    if (serverEnd <= 1) return;  // no separator, or nothing before it
    const OLWString server(printerPath.Data(), serverEnd - 1);
    const OLWString source = server + u"\\print$\\w32x86\\3\\";
    const OLWString fallback = server + u"\\print$\\w32x86\\2\\";
    for (int set = 0; set < GFontSetFiles::kSetCount; ++set) {
      const OLWString local = GFontSetFiles::GetFontSetFile(*this, set);
      if (!IsInDriverDirectory(local)) continue;
      const uint32_t nameStart = AfterLastSeparator(local);
      const OLWString name(local.Data() + nameStart, local.Length() - nameStart);
      // FALSE lets the copy replace an existing local file. Directory 3 of the server's print$
      // share is tried first and directory 2 when that copy fails; if both fail, the loop goes on
      // with the next set.
      if (!CopyFileW((source + name).Data(), local.Data(), FALSE)) {
        (void)CopyFileW((fallback + name).Data(), local.Data(), FALSE);
      }
    }
  });
  return 1;
}

void GNTUIDriver::DeleteLocalFiles() {
  WithPrinterOpenedByName([&] {
    for (int set = 0; set < GFontSetFiles::kSetCount; ++set) {
      const OLWString local = GFontSetFiles::GetFontSetFile(*this, set);
      // The path comes from printer data, so the same directory check as for copying guards the
      // deletion. A failed deletion is ignored and the remaining sets are still tried.
      if (IsInDriverDirectory(local)) (void)DeleteFileW(local.Data());
    }
  });
}

std::unique_ptr<GPrinterKey> GNTUIDriver::CreateKey() {
  // The key carries printer_ itself, not the administrator handle that GetPrinterHandle may
  // return, so a later BindToPrinter does not take over a handle that this object closes.
  return std::make_unique<GPrinterKey>(printer_, GetPrinterName(), GetDriverName(), GetPortName(), 0);
}

void GNTUIDriver::BindToPrinter(const GPrinterKey* key) {
  GDriver::BindToPrinter(key);
  if (key == nullptr) return;
  printer_ = key->PrinterHandle();
  // The names must be compared before SetNames below overwrites the old one; afterwards they would
  // always match and the previous printer's state would survive. The same printer with a new
  // handle keeps its settings.
  if (key->PrinterName() != GetPrinterName()) {
    // Nothing kept for one printer may reach the next: its DEVMODE, its settings, and an
    // administrator handle opened on it.
    CloseAdminHandleIfOpen();
    ForgetPrinter();
    DamagedStore().Clear();
  }
  SetNames(key->PrinterName(), key->DriverName(), key->PortName());
  UpdateApplicationFlags();
}

HANDLE GNTUIDriver::GetPrinterHandle() { return adminMode_ == 1 ? adminHandle_ : printer_; }

// The device is asked through the provider registry, which the driver base below the
// settings cannot reach; with flag 0 the extensions then copy the new configuration into
// the settings through their UI_CONFIGTOSETTINGS.
uint16_t GNTUIDriver::UpdateFromDevice(int32_t flag) {
  const uint16_t status = UpdateDriverFromDevice(*this, 1, GProviderRegistry::Instance());
  // A failed update is returned unchanged, and a non-zero flag skips the extensions. Otherwise a
  // non-zero answer from them, whatever its value, is reported as 1.
  if (status != 0 || flag != 0) return status;
  return Sheets().ConfigToSettings() != 0 ? 1 : status;
}

uint16_t GNTUIDriver::RegisterExtension(const OLCString& name, int32_t flag) {
  // Called for its side effect: it may leave the administrator handle open and admin mode on for
  // the registration that follows. Its answer is ignored, so registration is attempted either way,
  // and the handle is closed at the end.
  if (IsRemotePrinter() == 0) (void)CanWriteRegistry();
  (void)SetDevMode(nullptr);
  MPersistentObject* defaults = GetDefaultSettings();
  const uint16_t status = GDriver::RegisterExtension(name, flag);
  // The printer's stored DEVMODE follows the applied settings.
  if (name.Length() != 0 && status == 0 && ApplySettings(defaults, 1) != 0) (void)UpdatePrinterInfo();
  CloseAdminHandleIfOpen();
  return status;
}

void GNTUIDriver::UpdateApplicationFlags() {
  const OLWString host = HostExecutablePath();
  // The flags are worked out again only when the host program's path differs from the remembered
  // one, so repeated binds within one process skip the work.
  if (host == hostPath_) return;
  hostPath_ = host;
  GNTDriver::UpdateApplicationFlags();
}

void GNTUIDriver::CloseAdminHandleIfOpen() {
  if (adminHandle_ == nullptr) return;
  SetAdminMode(0);
  (void)ClosePrinterForAdmin();
}
