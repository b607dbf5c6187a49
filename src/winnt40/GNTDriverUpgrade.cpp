/*
 * Brings a printer's stored settings forward after a driver upgrade. Run converts the stored
 * objects in place, then opens the printer and has the driver reload its DEVMODE; the rebuild is
 * reached only when neither the reload nor the full conversion succeeded. The rebuild starts from
 * new document settings, puts back the stored parts that still load, applies and saves the result,
 * and last merges the printer's earlier DEVMODE into the handler. One table of part ids drives
 * both the putting back and the saving.
 */
#include "winnt40/GNTDriverUpgrade.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "driver/FontSetStates.h"
#include "driver/GOSFactory.h"
#include "driver/GPrinterDataAccess.h"
#include "model/attributes/AttributeIds.h"
#include "model/attributes/GAttributeComposite.h"
#include "model/core/MPersistentObject.h"
#include "platform/spooler/DevMode.h"
#include "platform/spooler/PrinterCalls.h"
#include "platform/spooler/SpoolerRecords.h"
#include "platform/system/LastError.h"
#include "settings/codec/GStoredObjectUpgrade.h"
#include "settings/devmode/GNTDevModeHandler.h"
#include "winnt40/GAdminOpenedPrinter.h"
#include "winnt40/GNTUIDriver.h"

namespace {

constexpr const char16_t* kFontSetStates = u"DisabledMSDs";
constexpr const char16_t* kQuicksetPoolName = u"QuicksetPool";

// The settings objects kept as named objects beside the DEVMODE.
constexpr int32_t kUpgradeStoredParts[] = {attr::kPhysicalSettings, attr::kDriverData, attr::kExtensionRoot};

// The printer's PRINTER_INFO_2 record as the spooler gives it; empty when it cannot.
std::vector<BYTE> PrinterRecord(HANDLE printer) {
  DWORD needed = 0;
  (void)GetPrinterW(printer, 2, nullptr, 0, &needed);
  // The sizing call matters only for the count it leaves. A count below the fixed part of the
  // record means there is nothing to read.
  if (needed < sizeof(PRINTER_INFO_2W)) return {};
  std::vector<BYTE> record(needed);
  if (!GetPrinterW(printer, 2, record.data(), needed, &needed)) return {};
  return record;
}

// A copy of the printer's DEVMODE, as far as its own sizes say and padded to a whole
// public part; empty when the printer has none or its sizes pass the record.
std::vector<BYTE> PrinterDevMode(HANDLE printer) {
  // pDevMode points into this buffer, so the DEVMODE has to be copied out before the record goes
  // away.
  const std::vector<BYTE> record = PrinterRecord(printer);
  if (record.empty()) return {};
  const DEVMODEW* devMode = reinterpret_cast<const PRINTER_INFO_2W*>(record.data())->pDevMode;
  if (devMode == nullptr) return {};
  const auto* bytes = reinterpret_cast<const BYTE*>(devMode);
  const BYTE* end = record.data() + record.size();
  // dmSize and dmDriverExtra lie before dmFields, so this many bytes must be inside the record
  // before either may be read.
  if (bytes < record.data() || end - bytes < static_cast<ptrdiff_t>(offsetof(DEVMODEW, dmFields))) return {};
  const size_t size = size_t{devMode->dmSize} + devMode->dmDriverExtra;
  if (devMode->dmSize < offsetof(DEVMODEW, dmFields) || size > static_cast<size_t>(end - bytes)) return {};
  std::vector<BYTE> copy(bytes, bytes + size);
  // With a 220-byte DEVMODEW, a dmSize of 188 and no extra bytes is filled up with 32 zeros; 188
  // plus 1000 extra stays at 1188 bytes.
  if (copy.size() < sizeof(DEVMODEW)) copy.resize(sizeof(DEVMODEW), 0);
  return copy;
}

}  // namespace

BOOL GNTDriverUpgrade::Run(DWORD level, const BYTE* upgradeInfo) {
  // Conversion comes before the arguments are checked, so it has been done even when the call is
  // then refused.
  const bool convertedAll = ConvertStoredObjects();
  if (level != 1 || upgradeInfo == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  GAdminOpenedPrinter printer(driver_, driver_.GetPrinterName());
  if (!printer.IsOpen()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool tookDevMode = driver_.ReloadPrinterDevMode() == 1;
  if (tookDevMode || convertedAll) return TRUE;
  return StoreRebuiltSettings() ? TRUE : FALSE;
}

bool GNTDriverUpgrade::ConvertStoredObjects() {
  GStoredObjectUpgrade upgrade(driver_);
  // Nothing else is tried once the physical settings fail to convert, and the font sets stay as
  // they were.
  if (upgrade.UpgradeNamedObject(attr::kPhysicalSettings) != 1) return false;
  EnableDimmFontSets();
  const bool driverData = upgrade.UpgradeNamedObject(attr::kDriverData) == 1;
  const bool extensionRoot = upgrade.UpgradeNamedObject(attr::kExtensionRoot) == 1;
  (void)upgrade.UpgradeNamedObjectByName(OLWString(kQuicksetPoolName));
  return driverData && extensionRoot;
}

void GNTDriverUpgrade::EnableDimmFontSets() {
  GOSFactory* factory = GOSFactory::Instance();
  if (factory == nullptr) return;
  const OLWString name(kFontSetStates);
  const uint32_t states = factory->GetPrinterDword(&driver_, name, 0);
  (void)factory->SetPrinterDword(&driver_, name, driver::FontSetStates::EnableDimmSetsAfterUpgrade(states));
}

bool GNTDriverUpgrade::StoreRebuiltSettings() {
  // Copied before anything is applied, so the merge at the end works with the DEVMODE as it stood
  // on entry.
  const std::vector<BYTE> printerDevMode = PrinterDevMode(driver_.GetPrinterHandle());
  std::unique_ptr<MPersistentObject> settings(driver_.CreateDocumentSettings());
  if (!settings) return false;
  const bool kept = KeepStoredParts(*settings);
  bool stored = driver_.ApplySettings(settings.get(), 0) == 1;
  for (int32_t id : kUpgradeStoredParts) {
    const MPersistentObject* part = settings->FindById(id);
    // The save stands left of `&& stored`, so one failed part does not keep the later ones from
    // being saved.
    if (part != nullptr && !IsUnreadableOriginal(id)) stored = driver_.SaveSettingsObject(*part) && stored;
  }
  settings.reset();
  if (!printerDevMode.empty() && driver_.GetDevModeHandler() != nullptr) {
    (void)driver_.GetDevModeHandler()->MergeIn(reinterpret_cast<const DEVMODEW*>(printerDevMode.data()));
  }
  return stored && kept;
}

bool GNTDriverUpgrade::KeepStoredParts(MPersistentObject& settings) {
  bool readable = true;
  // A part that is simply not stored leaves the fresh one in place and still counts as readable.
  for (int32_t id : kUpgradeStoredParts) {
    std::unique_ptr<MPersistentObject> stored = driver_.LoadSettingsObject(id);
    if (stored) {
      if (settings.FindById(id) != nullptr) (void)settings.ReplaceById(id, stored.get());
    } else if (IsUnreadableOriginal(id)) {
      readable = false;
    }
  }
  return readable;
}

// Tells "stored but not loadable" from "not stored": bytes exist under the id's name, yet no
// object comes out of them. Without a factory the answer is false.
bool GNTDriverUpgrade::IsUnreadableOriginal(int32_t id) {
  GOSFactory* factory = GOSFactory::Instance();
  uint32_t size = 0;
  const bool present =
      factory != nullptr && factory->LoadBlob(&driver_, GPrinterDataAccess::NameOfId(id), nullptr, 0, size);
  return present && !driver_.LoadSettingsObject(id);
}
