#pragma once

#include <memory>

#include "settings/admin/GDMCUpdater.h"

// The administrator configuration as the driver runs it: the import when a printer is
// initialised or its default settings are asked for, and the export of the factory
// contexts when a property sheet is applied with an export requested.
class GDMCLastUpdateCheck final : public GDMCUpdater {
 public:
  // Loads the library from this module's directory; `tree` and `driver` stay the caller's.
  GDMCLastUpdateCheck(MPersistentObject* tree, GDriver* driver);

  // Mode 0: printer initialisation and default settings; 2: a connection's settings.
  int32_t Run(const OLWString& printerName, int32_t mode) override;
  // 1 when both factory contexts were exported.
  int32_t ExportFactoryDefaults(const OLWString& printerName);
};
