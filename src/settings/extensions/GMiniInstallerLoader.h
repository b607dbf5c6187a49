#pragma once

#include "settings/extensions/GModuleLoader.h"

// The loader of the mini-installer RADURAZ.DLL of this module's directory, which prepares a
// printer for the network registry agent. Started with "InitializeMiniInstaller" when the
// printer asks for it, stopped with "KillMiniInstaller".
class GMiniInstallerLoader : public GModuleLoader {
 public:
  // Without a handle the printer is opened by name (and closed by the loader); when that
  // fails the loader stays idle.
  GMiniInstallerLoader(const OLWString& printerName, HANDLE printer);
  ~GMiniInstallerLoader() override;

  // The entry point's result, or -1 when it is missing or there is neither handle nor name.
  int32_t Initialise() override;
  // -1 when nothing is loaded or "KillMiniInstaller" cannot be called; the library is
  // freed either way.
  int32_t Shutdown() override;

 private:
  bool ownsPrinter_ = false;
};
