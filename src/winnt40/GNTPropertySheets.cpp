/*
 * Runs the document and device property sheets of a printer and stores what the user decided in
 * them. The spooler's sheet interface calls in with a reason: INIT loads the DEVMODE, builds a
 * descriptor around a copy of the driver's settings and lets the host add its pages, SET_RESULT
 * applies that copy on OK, and DESTROY closes the host. The descriptor and host are shared between
 * these calls, so one object serves one open sheet at a time. Storing goes through the driver
 * object, while export flags and update stamps go to the printer's data through the factory.
 */
#include "winnt40/GNTPropertySheets.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "driver/GOSFactory.h"
#include "driver/GOSVersionInfo.h"
#include "driver/GPrinterDataAccess.h"
#include "driver/GTimeRecord.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/core/MPersistentObject.h"
#include "pipeline/GPeripheral.h"
#include "platform/modules/Modules.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/spooler/SpoolerRecords.h"
#include "platform/system/MessageBox.h"
#include "platform/spooler/Winspool.h"
#include "settings/admin/GDMCLastUpdateCheck.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "settings/extensions/GUIData.h"
#include "settings/providers/GProviderRegistry.h"
#include "ui/host/GCPSOSUI.h"
#include "winnt40/EntryPoints.h"
#include "winnt40/GLocalJobStorage.h"
#include "winnt40/GManualDuplexSheet.h"
#include "winnt40/GNTUIDriver.h"

namespace {

constexpr uint32_t kAutoConfigCapability = 0x10000;
constexpr DWORD kExecutablePathBytes = 512;
constexpr uint32_t kWindows2000 = 5;
constexpr WORD kSheetHeaderFlags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
constexpr const char16_t* kExportPrinting = u"ExportPrinting";
constexpr const char16_t* kExportConfig = u"ExportConfig";
// The physical settings as the device sheet opened, compared at OK, and as its OK stored them.
constexpr const char16_t* kPhysicalSnapshot = u"PhySetting";

// The named object the physical settings are kept under.
OLWString PhysicalSettingsName() { return GPrinterDataAccess::NameOfId(attr::kPhysicalSettings); }

// True when the process is the shell: the administrator export runs only there.
bool IsShellProcess() {
  std::array<char, kExecutablePathBytes> path{};
  const DWORD length = GetModuleFileNameA(nullptr, path.data(), kExecutablePathBytes);
  std::string upper(path.data(), std::min<DWORD>(length, kExecutablePathBytes));
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper.find("EXPLORER.EXE") != std::string::npos;
}

GOSFactory* Factory() { return GOSFactory::Instance(); }

// The date as the printer's data keeps it: "MM/ DD/ YYYY".
OLWString DateText() {
  GTimeRecord local;
  GTimeRecord shifted;
  int16_t offset = 0;
  if (Factory() == nullptr || !Factory()->GetLocalTime(local, shifted, offset)) return OLWString();
  std::array<char, 32> text{};
  (void)std::snprintf(text.data(), text.size(), "%2.2d%s%2.2d%s%4.4d", local.month, "/ ", local.day, "/ ", local.year);
  return OLWString(text.data(), OLWString::ascii);
}

}  // namespace

GNTPropertySheets::GNTPropertySheets(GNTUIDriver& driver)
    : driver_(driver), descriptor_(nullptr, &FreeSheetDescriptor) {}

GNTPropertySheets::~GNTPropertySheets() { CloseHost(); }

// Gathers what a sheet works on. The settings are a deep copy, so edits reach the driver only when
// OK applies them, and a cancelled sheet just drops them. The result is null when there are no
// settings to copy or no factory; the deleter then frees the half-built descriptor.
GNTPropertySheets::Descriptor GNTPropertySheets::BuildSheetDescriptor() {
  Descriptor descriptor(new SheetDescriptor{}, &FreeSheetDescriptor);
  descriptor->size = kSheetDescriptorSize;
  descriptor->driver = &driver_;
  MPersistentObject* current = driver_.GetDefaultSettings();
  descriptor->settings = current != nullptr ? current->DeepCopy() : nullptr;
  if (descriptor->settings == nullptr || Factory() == nullptr) return Descriptor(nullptr, &FreeSheetDescriptor);
  descriptor->osVersion = new GOSVersionInfo();
  Factory()->GetOSVersion(*descriptor->osVersion);
  // Only settings that already hold the state get it: 1 when a registered provider offers the
  // automatic-configuration capability, otherwise 0.
  if (AttributeAccess::Value(descriptor->settings, attr::kAutoConfigState)) {
    const bool agent = GProviderRegistry::Instance().CountProviders(kAutoConfigCapability) > 0;
    (void)AttributeAccess::SetValue(descriptor->settings, attr::kAutoConfigState, agent ? 1 : 0);
  }
  descriptor->model = driver_.GetModel();
  descriptor->module = Factory()->GetModuleHandle();
  return descriptor;
}

// The descriptor owns its settings copy and its version record; its other pointers are borrowed
// and not released here. Either owned pointer may still be null when building stopped early.
void GNTPropertySheets::FreeSheetDescriptor(SheetDescriptor* descriptor) {
  if (descriptor == nullptr) return;
  delete descriptor->osVersion;
  delete descriptor->settings;
  delete descriptor;
}

uint32_t GNTPropertySheets::WindowsMajorVersion() const {
  GOSVersionInfo version;
  if (Factory() != nullptr) Factory()->GetOSVersion(version);
  // The major version sits in the upper 16 bits: 0x00050001 gives 5, which meets kWindows2000.
  return version.version >> 16;
}

// Answers 1 for a user who may not administer the printer, else 0. A remote printer is tested by
// opening it for administration: a handle that is already open settles the question and stays
// open, while one opened just for the test is closed again. A local printer is judged by whether
// the driver can write the registry.
int32_t GNTPropertySheets::IsRestrictedUser() {
  if (driver_.IsRemotePrinter() != 0) {
    if (driver_.GetAdminHandle() != nullptr) return 0;
    if (driver_.OpenPrinterForAdmin() == 0) return 1;
    (void)driver_.ClosePrinterForAdmin();
    return 0;
  }
  return driver_.CanWriteRegistry() == 1 ? 0 : 1;
}

void GNTPropertySheets::CloseAdminHandle() {
  if (driver_.GetAdminHandle() == nullptr) return;
  driver_.SetAdminMode(0);
  (void)driver_.ClosePrinterForAdmin();
}

bool GNTPropertySheets::OpenHost(PROPSHEETUI_INFO& info, uint32_t kind) {
  CloseHost();
  descriptor_ = BuildSheetDescriptor();
  if (descriptor_ == nullptr) return false;
  host_ = std::make_unique<GCPSOSUI>();
  descriptor_->sheetHandle = info.hComPropSheet;
  descriptor_->addPage = info.pfnComPropSheet;
  descriptor_->sheetKind = kind;
  return true;
}

// The host is told to close while its descriptor still exists, and only then are both released.
// With nothing open this does nothing, so the DESTROY reason, the next opening and the destructor
// can each call it without knowing whether another already has.
void GNTPropertySheets::CloseHost() {
  if (host_ != nullptr && descriptor_ != nullptr) (void)host_->Close(*descriptor_);
  host_.reset();
  descriptor_.reset();
}

// Serves two kinds of call. Without an info record no sheet is shown: the parameter is the header
// itself and the driver answers directly. With one, the header comes from lParamInit and the
// parameter means whatever the reason says. A call with no header answers -1.
LONG GNTPropertySheets::DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter) {
  const auto* header = reinterpret_cast<const DOCUMENTPROPERTYHEADER*>(info != nullptr ? info->lParamInit : parameter);
  if (header == nullptr) return -1;
  const bool restricted = IsRestrictedUser() != 0;
  driver_.SetLocalWatermarks(restricted && WindowsMajorVersion() >= kWindows2000 ? 1 : 0);
  if (info == nullptr) {
    const LONG answer = driver_.DocumentProperties(nullptr, header->hPrinter, header->pszPrinterName, header->pdmOut,
                                                   header->pdmIn, header->fMode);
    CloseAdminHandle();
    return answer;
  }
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: return InitDocumentSheet(*info, *header, restricted);
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* sheet = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(parameter);
      if (sheet == nullptr) return 0;
      sheet->Flags = kSheetHeaderFlags | ((header->fMode & DM_USER_DEFAULT) != 0 ? PSUIHDRF_DEFTITLE : 0);
      sheet->pTitle = header->pszPrinterName;
      sheet->hInst = Factory() != nullptr ? Factory()->GetModuleHandle() : nullptr;
      sheet->IconID = 0;
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      CloseHost();
      CloseAdminHandle();
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT: {
      const auto* result = reinterpret_cast<const SETRESULT_INFO*>(parameter);
      if (result == nullptr) return 0;
      if (result->Result == CPSUI_OK && descriptor_ != nullptr) ApplyDocumentSheet(*header);
      info->Result = static_cast<ULONG_PTR>(result->Result);
      return 1;
    }
    default: return 0;
  }
}

// The first matching mode decides: no permission, then advanced, then user default. The last adds
// neither of the two flags that keep ApplyDocumentSheet from storing the printer's parts.
// Otherwise kAdvanced goes to a restricted user, and to a remote printer before version 5 or
// outside the shell. For example, mode 0 on version 5, in the shell with a local printer, gives a
// restricted user kAdvanced with both restricted groups, and any other user 0.
uint32_t GNTPropertySheets::DocumentPageGroups(DWORD mode, bool restricted) {
  const bool windows2000 = WindowsMajorVersion() >= kWindows2000;
  constexpr uint32_t kRestrictedGroups = SheetDescriptor::kRestrictedGroup4 | SheetDescriptor::kRestrictedGroup8;
  if ((mode & DM_NOPERMISSION) != 0) return SheetDescriptor::kNoPermission | (windows2000 ? kRestrictedGroups : 0);
  if ((mode & DM_ADVANCED) != 0) return SheetDescriptor::kAdvanced;
  uint32_t groups = restricted && windows2000 ? kRestrictedGroups : 0;
  if ((mode & DM_USER_DEFAULT) != 0) return groups;
  const bool shell = IsShellProcess();
  if (driver_.IsRemotePrinter() != 0 && (!windows2000 || !shell)) return groups | SheetDescriptor::kAdvanced;
  if (restricted) groups |= SheetDescriptor::kAdvanced | (windows2000 ? kRestrictedGroups : 0);
  return groups;
}

LONG GNTPropertySheets::InitDocumentSheet(PROPSHEETUI_INFO& info, const DOCUMENTPROPERTYHEADER& header,
                                          bool restricted) {
  // Arms the export that ExportIfAsked considers at OK; it sets the value back to 0 when it is
  // done.
  if (Factory() != nullptr) (void)Factory()->SetPrinterDword(&driver_, OLWString(kExportPrinting), 1);
  (void)driver_.SetDevMode((header.fMode & DM_IN_BUFFER) != 0 ? header.pdmIn : nullptr);
  if (!OpenHost(info, SheetDescriptor::kDocumentSheet)) return 0;
  descriptor_->pageGroups = DocumentPageGroups(header.fMode, restricted);
  const int16_t shown = host_->Run(*descriptor_, 0);
  info.Result = 0;
  return shown != 0 ? 1 : 0;
}

void GNTPropertySheets::ApplyDocumentSheet(const DOCUMENTPROPERTYHEADER& header) {
  MPersistentObject* settings = descriptor_->settings;
  const bool save = (descriptor_->pageGroups & (SheetDescriptor::kNoPermission | SheetDescriptor::kAdvanced)) == 0;
  // A sheet that may not store the printer's parts still keeps what the user made for
  // himself: his own watermarks go to his own pool, as they do when the parts are stored.
  // A store that fails loses only these records; the sheet's OK goes on as the other
  // stores' failures do.
  if (!save) (void)driver_.SaveUserWatermarksOf(settings);
  if (driver_.ApplySettings(settings, save ? 1 : 0) != 0) ExportIfAsked(kExportPrinting);
  KeepJobIdDisplay(settings);
  GNTDevModeHandler* handler = driver_.GetDevModeHandler();
  if ((header.fMode & (DM_UPDATE | DM_COPY)) == 0 || header.pdmOut == nullptr || handler == nullptr) return;
  // The caller's buffer takes the whole DEVMODE only when it has room for it.
  if (header.cbOut >= GNTDriver::kFullDevModeSize) {
    (void)handler->CopyOut(header.pdmOut);
  } else if (header.cbOut >= GNTDriver::kPublicDevModeSize) {
    // Room for the public part alone gets that part; a still smaller buffer is left untouched.
    handler->CopyPublicOut(*header.pdmOut);
  }
}

// The user's registry keeps whether the job's identification is shown: "LocalJobStorage"
// is 1 when it is not (DisplayJobID 0), else 0.
void GNTPropertySheets::KeepJobIdDisplay(MPersistentObject* settings) {
  const std::optional<int16_t> display = AttributeAccess::Value(settings, attr::kDisplayJobID);
  // Settings without the attribute leave the user's stored choice as it is.
  if (display) GLocalJobStorage::Set(driver_, *display == 0 ? 1 : 0);
}

// Runs the export that the opening of the sheet asked for. The administrator configuration must be
// enabled and the flag, set to 1 at opening, must still be nonzero. The flag is then cleared even
// outside the shell, where no export is made, so the request does not carry over to a later OK.
void GNTPropertySheets::ExportIfAsked(const char16_t* flagName) {
  GOSFactory* factory = Factory();
  MPersistentObject* settings = descriptor_->settings;
  if (factory == nullptr || AttributeAccess::Value(settings, attr::kAdminConfigEnabled).value_or(0) != 1) return;
  const OLWString flag(flagName);
  if (factory->GetPrinterDword(&driver_, flag, 0) == 0) return;
  if (IsShellProcess()) {
    GDMCLastUpdateCheck check(settings, &driver_);
    (void)check.ExportFactoryDefaults(driver_.GetPrinterName());
  }
  (void)factory->SetPrinterDword(&driver_, flag, 0);
}

LONG GNTPropertySheets::DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter) {
  // Unlike the document sheets, these have no answer to give without a sheet, so both the info
  // record and its header are required.
  if (info == nullptr || info->lParamInit == 0) return -1;
  const auto& header = *reinterpret_cast<const DEVICEPROPERTYHEADER*>(info->lParamInit);
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: return InitDeviceSheet(*info, header);
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* sheet = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(parameter);
      if (sheet == nullptr) return 0;
      sheet->Flags = kSheetHeaderFlags;
      sheet->pTitle = header.pszPrinterName;
      sheet->hInst = Factory() != nullptr ? Factory()->GetModuleHandle() : nullptr;
      sheet->IconID = kDeviceSheetIcon;
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY: CloseHost(); return 1;
    case PROPSHEETUI_REASON_SET_RESULT: {
      const auto* result = reinterpret_cast<const SETRESULT_INFO*>(parameter);
      if (result == nullptr) return 0;
      // A sheet opened without permission still reports its result, but its OK stores nothing.
      if (result->Result == CPSUI_OK && descriptor_ != nullptr &&
          (descriptor_->pageGroups & SheetDescriptor::kNoPermission) == 0) {
        ApplyDeviceSheet();
      }
      info->Result = static_cast<ULONG_PTR>(result->Result);
      return 1;
    }
    default: return 0;
  }
}

LONG GNTPropertySheets::InitDeviceSheet(PROPSHEETUI_INFO& info, const DEVICEPROPERTYHEADER& header) {
  (void)driver_.SetDevMode(nullptr);
  if (!OpenHost(info, SheetDescriptor::kDeviceSheet)) return 0;
  descriptor_->pageGroups =
      (header.Flags & DPS_NOPERMISSION) != 0 ? SheetDescriptor::kNoPermission : SheetDescriptor::kAdvanced;
  (void)host_->Run(*descriptor_, 0);
  info.Result = 0;
  if (Factory() == nullptr) return 1;
  (void)Factory()->SetPrinterDword(&driver_, OLWString(kExportConfig), 1);
  // The physical settings as the sheet opened, compared at OK; a stand-in for damaged ones
  // is not what the printer was set to.
  MPersistentObject* physical = descriptor_->settings->FindById(attr::kPhysicalSettings);
  if (physical != nullptr && !driver_.DamagedStore().IsDamaged(PhysicalSettingsName())) {
    (void)driver_.SaveNamedSettings(OLWString(kPhysicalSnapshot), *physical);
  }
  return 1;
}

// Carries out the OK of the device sheet. Each later step builds on the stored settings, so a
// store that answers 0 ends the work at once. The printer's default is written when the options
// changed, or when neither the physical settings nor the default DEVMODE is damaged; republishing
// comes last in either case.
void GNTPropertySheets::ApplyDeviceSheet() {
  if (driver_.ApplySettings(descriptor_->settings, 1) == 0) return;
  ExportIfAsked(kExportConfig);
  MPersistentObject* physical = descriptor_->settings->FindById(attr::kPhysicalSettings);
  // Physical settings left unstored (the stand-in of damaged ones, unchanged) were no update:
  // the installed options are not known, so nothing follows from them.
  const bool damaged = driver_.DamagedStore().IsDamaged(PhysicalSettingsName());
  // Asked before the snapshot is saved again below, while it still holds the settings from the
  // sheet's opening. Only an answer of exactly 0 counts as a change.
  const bool optionsChanged = physical != nullptr && !damaged && driver_.IsPhysicalSettingUnchanged(physical) == 0;
  if (optionsChanged) StampUserUpdate();
  // The snapshot follows what is stored now (the same bytes are not written again), so that
  // the next sheet opening over these settings finds it as it is.
  if (physical != nullptr && !damaged) (void)driver_.SaveNamedSettings(OLWString(kPhysicalSnapshot), *physical);
  // This sheet changes the printer's default only through its installed options: a damaged
  // default stays as it is unless they changed, and a default checked against the stand-in
  // of damaged options (a collating default without a collation unit, say) is not stored.
  if (optionsChanged || (!damaged && !driver_.HoldsDamagedDevMode())) StorePrinterDefault();
  RepublishPrinter();
}

void GNTPropertySheets::StampUserUpdate() {
  if (Factory() == nullptr) return;
  (void)Factory()->SetPrinterString(&driver_, OLWString(u"LastUpdated"), DateText());
  (void)Factory()->SetPrinterString(&driver_, OLWString(u"LastUpdateType"), OLWString(u"User"));
}

// Puts the handler's DEVMODE into the printer's level 2 record. The record is read first and
// written back whole, so that its other members go back with the values just read; when either
// read fails, nothing is written.
void GNTPropertySheets::StorePrinterDefault() {
  GNTDevModeHandler* handler = driver_.GetDevModeHandler();
  HANDLE printer = driver_.GetPrinterHandle();
  DWORD needed = 0;
  if (handler == nullptr) return;
  (void)GetPrinterW(printer, 2, nullptr, 0, &needed);
  // The first call only asks for the size. The count stays 0 when the printer cannot be read, and
  // the work stops here.
  if (needed < sizeof(PRINTER_INFO_2W)) return;
  std::vector<BYTE> record(needed);
  if (!GetPrinterW(printer, 2, record.data(), needed, &needed)) return;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(record.data());
  info->pDevMode = handler->GetDevMode();
  if (SetPrinterW(printer, 2, record.data(), 0)) driver_.DevModeStored();
}

// Has a published printer's directory entry updated after a change; an unpublished one is left so.
// An administrator handle that is already open makes this return at once, because the handle used
// here is closed at the end and would be taken from whoever opened it.
void GNTPropertySheets::RepublishPrinter() {
  if (driver_.GetAdminHandle() != nullptr || driver_.OpenPrinterForAdmin() == 0) return;
  driver_.SetAdminMode(1);
  HANDLE admin = driver_.GetAdminHandle();
  DWORD needed = 0;
  std::vector<BYTE> record(sizeof(PRINTER_INFO_7W));
  bool read = GetPrinterW(admin, 7, record.data(), static_cast<DWORD>(record.size()), &needed) != FALSE;
  // The object id's text follows the structure in the buffer, so the bare size is too small when
  // there is one; the second try uses the size the spooler asked for.
  if (!read && needed > record.size()) {
    record.resize(needed);
    read = GetPrinterW(admin, 7, record.data(), needed, &needed) != FALSE;
  }
  if (read && reinterpret_cast<const PRINTER_INFO_7W*>(record.data())->dwAction != DSPRINT_UNPUBLISH) {
    PRINTER_INFO_7W update{nullptr, DSPRINT_UPDATE};
    (void)SetPrinterW(admin, 7, reinterpret_cast<BYTE*>(&update), 0);
  }
  driver_.SetAdminMode(0);
  (void)driver_.ClosePrinterForAdmin();
}

BOOL GNTPropertySheets::PrinterProperties(HWND window, HANDLE printer) {
  DEVICEPROPERTYHEADER header{plat::kDevicePropertyHeaderSize, 0, printer, nullptr};
  DWORD result = 1;
  const LONG shown =
      CommonPropertySheetUIW(window, &DrvDevicePropertySheets, reinterpret_cast<LPARAM>(&header), &result);
  // The value comes from the sheet's SET_RESULT step: CPSUI_OK is 1 and answers TRUE, while
  // CPSUI_CANCEL is 0 and goes on to FALSE.
  if (result != 0) return TRUE;
  // A sheet that could not be shown leaves the reason its calls gave; one the user closed
  // without OK says so itself, rather than leaving the error of some earlier call.
  if (shown >= 0) SetLastError(ERROR_CANCELLED);
  return FALSE;
}

LONG GNTPropertySheets::PromptDocumentSheet(HWND window, DOCUMENTPROPERTYHEADER& header) {
  DWORD result = 0;
  const LONG shown =
      CommonPropertySheetUIW(window, &DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&header), &result);
  // A negative answer means that no sheet was shown and is kept apart as -1; the others become the
  // ids of a dialog's OK and Cancel buttons.
  if (shown < 0) return -1;
  return shown == CPSUI_OK ? IDOK : IDCANCEL;
}

uint16_t GNTPropertySheets::ConfigToSettings() {
  // The record below holds bare pointers into these three copies, so they must live until the host
  // has returned.
  std::u16string driverName(driver_.GetDriverName().Data(), driver_.GetDriverName().Length());
  std::u16string printerName(driver_.GetPrinterName().Data(), driver_.GetPrinterName().Length());
  std::u16string portName(driver_.GetPortName().Data(), driver_.GetPortName().Length());
  GUIData data{};
  data.size = kGUIDataSize;
  data.driver = &driver_;
  data.settings = driver_.GetDefaultSettings();
  data.model = driver_.GetModel();
  data.instance = Factory() != nullptr ? Factory()->GetModuleHandle() : nullptr;
  data.driverName = driverName.data();
  data.printerName = printerName.data();
  data.portName = portName.data();
  if (data.settings == nullptr) return 0;
  GCPSOSUI host;
  return host.ConfigToSettings(data);
}

// The sheet is shown only when duplex and manual duplex are both other than 0, a missing value
// counting as 0. The answer is 1 on each path, so a caller cannot tell from it whether a sheet
// appeared or how it was closed.
int32_t GNTPropertySheets::ShowManualDuplexSheet() {
  MPersistentObject* settings = driver_.GetDefaultSettings();
  if (AttributeAccess::Value(settings, attr::kDuplex).value_or(0) == 0 ||
      AttributeAccess::Value(settings, attr::kManualDuplex).value_or(0) == 0) {
    return 1;
  }
  GManualDuplexSheet sheet(*this);
  (void)sheet.Show(driver_.GetPrinterName());
  CloseAdminHandle();
  return 1;
}
