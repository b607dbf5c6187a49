#pragma once

#include "settings/admin/GDMCNumberFeature.h"

// The driver's work space: imported into the physical settings, exported from the first
// such attribute of the tree (which must hold physical settings).
class GDMCDriverWorkSpaceSettingFeature final : public GDMCNumberFeature {
 public:
  explicit GDMCDriverWorkSpaceSettingFeature(GDMCLibrary& library);

 protected:
  GValueAttribute* ExportSource(MPersistentObject* tree) override;
};
