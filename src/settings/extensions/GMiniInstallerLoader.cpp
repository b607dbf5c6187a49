/*
 * Starts a helper module for one printer and stops it again, through functions looked up by name.
 * The constructor settles the printer handle and the module path and then calls Load, which calls
 * back into Initialise. The destructor shuts the module down before it closes a handle it opened
 * itself.
 */
#include "settings/extensions/GMiniInstallerLoader.h"

#include "platform/modules/Modules.h"
#include "platform/spooler/PrinterCalls.h"
#include "settings/extensions/ExtensionInterface.h"
#include "settings/extensions/ExtensionModules.h"

namespace {

constexpr const char16_t* kModuleName = u"RADURAZ.DLL";

MiniInstallerFn EntryPoint(HMODULE module, const char* name) {
  return module == nullptr ? nullptr : reinterpret_cast<MiniInstallerFn>(GetProcAddress(module, name));
}

}  // namespace

GMiniInstallerLoader::GMiniInstallerLoader(const OLWString& printerName, HANDLE printer)
    : GModuleLoader(printerName, printer) {
  if (printer == nullptr) {
    OLWString name = printerName;
    HANDLE opened = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(name.Data()), &opened, nullptr)) return;
    SetPrinter(opened);
    ownsPrinter_ = true;
  }
  SetModule(ext::PathInModuleDirectory(OLWString(kModuleName)), nullptr);
  // Load calls the virtual Initialise. Inside this constructor's body that already resolves to
  // this class's version, so the path and the printer must be set before this line.
  Load();
}

GMiniInstallerLoader::~GMiniInstallerLoader() {
  // Must come before ClosePrinter, because KillMiniInstaller is given the printer handle.
  if (IsLoaded()) (void)Shutdown();
  if (ownsPrinter_) ClosePrinter(Printer());
}

int32_t GMiniInstallerLoader::Initialise() {
  MiniInstallerFn initialize = EntryPoint(Module(), "InitializeMiniInstaller");
  if (initialize == nullptr) return -1;
  if (Printer() != nullptr) return initialize(Printer(), nullptr, 1);
  if (!PrinterName().IsEmpty()) return initialize(nullptr, PrinterName().Data(), 1);
  return -1;
}

int32_t GMiniInstallerLoader::Shutdown() {
  if (!IsLoaded()) return -1;
  MiniInstallerFn kill = EntryPoint(Module(), "KillMiniInstaller");
  const int32_t result = kill != nullptr && Printer() != nullptr ? kill(Printer(), nullptr, 1) : -1;
  Unload();
  return result;
}
