#pragma once

#include "settings/admin/GDMCTableFeature.h"

// The straight paper path, imported only on a printer with manual duplex.
class GDMCStraightPaperPathFeature final : public GDMCTableFeature {
 public:
  explicit GDMCStraightPaperPathFeature(GDMCLibrary& library);

 protected:
  bool ImportApplies(MPersistentObject* tree) override;
};
