/*
 * Runs one administrator import for a printer, or exports the factory contexts. The import needs a
 * loaded library and settings that are not stale, and failing either stores ERROR for the printer.
 * Past those checks it opens a configuration session, imports what the mode calls for, stamps the
 * result and closes the session.
 */
#include "settings/admin/GDMCLastUpdateCheck.h"

#include "driver/GOSFactory.h"
#include "driver/GOSVersionInfo.h"

namespace {

constexpr uint32_t kNTFamily = 4;

}  // namespace

GDMCLastUpdateCheck::GDMCLastUpdateCheck(MPersistentObject* tree, GDriver* driver)
    : GDMCUpdater(tree, driver, std::make_unique<GDMCLibrary>()) {}

int32_t GDMCLastUpdateCheck::Run(const OLWString& printerName, int32_t mode) {
  SetMode(mode);
  if (!Library().IsLoaded()) {
    SetPrinterString(u"DMCLastUpdate", OLWString(u"ERROR"));
    return 0;
  }
  SetContextPath(printerName);
  if (IsStale() != 0) {
    SetPrinterString(u"DMCLastUpdate", OLWString(u"ERROR"));
    return 0;
  }
  if (Library().DMCStartConfig(LibraryName().Data(), mode, kDriverTag, 0) == 0) return 0;
  GOSVersionInfo version;
  if (GOSFactory* factory = GOSFactory::Instance()) factory->GetOSVersion(version);
  int32_t result = 0;
  if (mode == 0) {
    // An auto-configured printer skips the physical import and reports 1 whatever the printing
    // import answers. Otherwise both must succeed, and a failed physical import keeps printing
    // from being tried.
    if (IsAutoConfigured() != 0) {
      (void)ImportPrinting();
      result = 1;
    } else {
      result = ImportPhysical() != 0 && ImportPrinting() != 0 ? 1 : 0;
    }
  } else if (mode == 2) {
    result = version.GetFamily() != kNTFamily && ImportPrinting() != 0 ? 1 : 0;
  }
  (void)WriteLastUpdateStamp(result);
  (void)Library().DMCEndConfig();
  return result;
}

int32_t GDMCLastUpdateCheck::ExportFactoryDefaults(const OLWString& printerName) {
  if (Library().DMCStartExport(printerName.Data(), kDriverTag, 1) == 0) return 0;
  int32_t result = ExportContext(u"factory/physical");
  if (result == 1) result = ExportContext(u"factory/printing");
  (void)Library().DMCEndExport();
  return result;
}
