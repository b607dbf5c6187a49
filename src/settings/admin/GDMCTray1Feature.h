#pragma once

#include "settings/admin/GDMCTableFeature.h"

// Tray 1: installing it also marks the tray installed for the device configuration.
class GDMCTray1Feature final : public GDMCTableFeature {
 public:
  explicit GDMCTray1Feature(GDMCLibrary& library);

 protected:
  int32_t AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute& attribute, int32_t result,
                      GDMCWideBuffer& buffer) override;
};
