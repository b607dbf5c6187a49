#pragma once

#include <cstdint>

#include "driver/GHelperModule.h"

// A helper library that auto-configuration may start for a printer. Whether it runs is the
// printer's "KzrdbUpdateRequest" driver-data value in the machine registry: absent (then
// created as 0) or 1 loads it, anything else leaves it alone. A library whose start answers
// other than 0 or 1 is freed at once.
class GModuleLoader : public GHelperModule {
 public:
  using GHelperModule::GHelperModule;
  ~GModuleLoader() override;

  // Whether a loader keeps the library from loading at all; 0 here.
  virtual int32_t IsLoadSuppressed() { return 0; }
  // Told 1 before the library loads and 0 when loading or starting it failed; 1 here.
  virtual int32_t OnLoadState(int32_t) { return 1; }

  // Reads the printer's request and loads and starts the library at ModulePath().
  void Load();
  // Frees the library when it is loaded.
  void Unload();

 private:
  // The DWORD "KzrdbUpdateRequest" of the printer's driver data, -1 when absent or when
  // the printer has no key.
  int64_t UpdateRequest() const;
};
