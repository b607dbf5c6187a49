/*
 * Answers the spooler's printer events by driving the UI driver object, most of the work being the
 * initialisation of a new printer. That runs in two passes, each with the printer opened for
 * administration: the first stores the default settings, the update stamps and the printer id, and
 * the second, after a pause, runs the administrator configuration and applies the settings once
 * more. The answer is settled by the first pass alone. Stamps and id go into the printer's data
 * through the operating-system factory, and are skipped when there is no factory.
 */
#include "winnt40/GNTPrinterEvents.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "driver/GHelperModule.h"
#include "driver/GOSFactory.h"
#include "model/attributes/AttributeAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/core/MPersistentObject.h"
#include "platform/spooler/DriverUiRecords.h"
#include "platform/system/Rpc.h"
#include "platform/threads/Threads.h"
#include "settings/admin/GDMCLastUpdateCheck.h"
#include "winnt40/GAdminOpenedPrinter.h"
#include "winnt40/GNTUIDriver.h"

namespace {

// AutoConfigState: the device configuration came from the device, or nothing came yet.
constexpr int16_t kConfiguredFromDevice = 2;
constexpr int16_t kNotConfigured = 0;

constexpr const char16_t* kPrinterId = u"PrinterUUID";

// Today's date as the update stamps write it: month, day and year, each followed by a
// slash and a blank but the last. Empty when the time cannot be read.
OLWString TodayText() {
  GOSFactory* factory = GOSFactory::Instance();
  GTimeRecord local;
  GTimeRecord shifted;
  int16_t offset = 0;
  if (factory == nullptr || !factory->GetLocalTime(local, shifted, offset)) return OLWString();
  char text[32];
  std::snprintf(text, sizeof text, "%2.2d%s%2.2d%s%4.4d", local.month, "/ ", local.day, "/ ", local.year);
  return OLWString(text, OLWString::ascii);
}

// A new UUID in its 36-character text form; empty when none can be made.
OLWString NewUuidText() {
  UUID uuid{};
  RPC_WSTR text = nullptr;
  // UuidCreate answers RPC_S_UUID_LOCAL_ONLY for an id that is unique to this computer alone; that
  // counts as a failure here and gives an empty text.
  if (UuidCreate(&uuid) != RPC_S_OK || UuidToStringW(&uuid, &text) != RPC_S_OK) return OLWString();
  OLWString result(text);
  (void)RpcStringFreeW(&text);
  return result;
}

}  // namespace

BOOL GNTPrinterEvents::Dispatch(LPWSTR printerName, INT event, DWORD, LPARAM) {
  const OLWString name = printerName != nullptr ? OLWString(printerName) : OLWString();
  switch (event) {
    case PRINTER_EVENT_ADD_CONNECTION:
    case PRINTER_EVENT_CACHE_REFRESH:
      return OnAddConnection(name);
    case PRINTER_EVENT_DELETE_CONNECTION:
    case PRINTER_EVENT_CACHE_DELETE:
      return OnDeleteConnection();
    case PRINTER_EVENT_INITIALIZE:
      return OnInitialize(name);
    case PRINTER_EVENT_DELETE:
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL GNTPrinterEvents::OnAddConnection(const OLWString& printerName) {
  (void)driver_.CopyServerFiles(printerName);
  return TRUE;
}

BOOL GNTPrinterEvents::OnDeleteConnection() {
  driver_.DeleteLocalFiles();
  return TRUE;
}

BOOL GNTPrinterEvents::OnInitialize(const OLWString& printerName) {
  GAdminOpenedPrinter printer(driver_, printerName);
  if (!printer.IsOpen()) return FALSE;
  driver_.InstallFontFiles();
  // The answer is kept rather than acted on: the printer id and the second pass follow even when
  // the first settings could not be stored.
  const BOOL answer = StoreFirstSettings(printerName);
  KeepPrinterId();

  printer.Close();
  Sleep(kReopenDelay);
  GAdminOpenedPrinter reopened(driver_, printerName);
  // A printer that cannot be opened again loses only the second pass; what the first one stored
  // still counts.
  if (!reopened.IsOpen()) return answer;
  MPersistentObject* settings = driver_.GetDefaultSettings();
  RunAdministratorConfiguration(settings, printerName);
  // The settings become the printer's default DEVMODE, which later default DEVMODEs read.
  if (driver_.ApplySettings(settings, 1) == 1) (void)driver_.UpdatePrinterInfo();
  return answer;
}

BOOL GNTPrinterEvents::StoreFirstSettings(const OLWString& printerName) {
  if (driver_.SetDevMode(nullptr) != 1) return FALSE;
  MPersistentObject* settings = driver_.GetDefaultSettings();
  if (settings == nullptr) return FALSE;
  (void)driver_.CreateDefaultWatermarks();
  RecordAutoConfiguration(settings, printerName);
  if (driver_.ApplySettings(settings, 1) != 1) return FALSE;
  (void)driver_.SyncForms();
  return TRUE;
}

void GNTPrinterEvents::RecordAutoConfiguration(MPersistentObject* settings, const OLWString& printerName) {
  MPersistentObject* options = settings->FindById(attr::kDocumentOptions);
  // Declared out here so that the mini-installer outlives the device update and can still be asked
  // at the end whether it loaded; it stays null when automatic configuration is off.
  std::unique_ptr<GHelperModule> miniInstaller;
  GOSFactory* factory = GOSFactory::Instance();
  if (AttributeAccess::Value(options, attr::kAutoConfigEnabled) == 1 && factory != nullptr) {
    miniInstaller = factory->CreateMiniInstaller(printerName, driver_.GetPrinterHandle());
  }
  if (AttributeAccess::Value(options, attr::kAutoConfigOnUpdate) == 1) (void)driver_.UpdateFromDevice(0);

  const OLWString today = TodayText();
  SetPrinterText(u"LastUpdated", today);
  // This type stands unless the device's state below replaces it with "Auto".
  SetPrinterText(u"LastUpdateType", OLWString(u"Default"));
  MPersistentObject* device = driver_.GetConfiguration() == nullptr
                                  ? nullptr
                                  : driver_.GetConfiguration()->FindById(attr::kDeviceConfiguration);
  // A missing state is an empty optional, equal to neither constant, so no device stamp is
  // written. State 0 writes "ERROR" only when a mini-installer was made and did not load.
  const std::optional<int16_t> state = AttributeAccess::Value(device, attr::kAutoConfigState);
  if (state == kConfiguredFromDevice) {
    SetPrinterText(u"DIZLastUpdate", today);
    SetPrinterText(u"LastUpdateType", OLWString(u"Auto"));
  } else if (state == kNotConfigured && miniInstaller && !miniInstaller->IsLoaded()) {
    SetPrinterText(u"DIZLastUpdate", OLWString(u"ERROR"));
  }
}

void GNTPrinterEvents::RunAdministratorConfiguration(MPersistentObject* settings, const OLWString& printerName) {
  // Only the value 1 runs the check; a missing attribute compares unequal to it and skips the
  // step.
  if (settings == nullptr || AttributeAccess::Value(settings, attr::kAdminConfigEnabled) != 1) return;
  SetPrinterText(u"Stale", OLWString(u"FALSE"));
  GDMCLastUpdateCheck check(settings, &driver_);
  (void)check.Run(printerName, 0);
}

// The id names each user's own watermarks and quick sets for this printer: a printer that
// already has one keeps it, else a later initialisation would leave them all behind.
void GNTPrinterEvents::KeepPrinterId() {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return;
  OLWString id;
  factory->GetPrinterString(id, &driver_, OLWString(kPrinterId), OLWString());
  // When no id can be made an empty text is stored, which reads as no id, so the next
  // initialisation tries again.
  if (id.IsEmpty()) SetPrinterText(kPrinterId, NewUuidText());
}

void GNTPrinterEvents::SetPrinterText(const char16_t* name, const OLWString& value) {
  if (GOSFactory* factory = GOSFactory::Instance()) (void)factory->SetPrinterString(&driver_, OLWString(name), value);
}
