#pragma once

#include "settings/admin/GDMCTableFeature.h"

// Text printed as black: the first such attribute anywhere in the tree, provided the tree
// holds printing settings.
class GDMCTextAsBlackFeature final : public GDMCTableFeature {
 public:
  explicit GDMCTextAsBlackFeature(GDMCLibrary& library);

 protected:
  GValueAttribute* ImportTarget(MPersistentObject* tree) override;
  GValueAttribute* ExportSource(MPersistentObject* tree) override;
};
