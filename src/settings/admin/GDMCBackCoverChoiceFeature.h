#pragma once

#include "settings/admin/GDMCTableFeature.h"

// What the back cover of a job with a different first page is: none, the first page's
// paper, or an alternate source, whose media and tray come below the choice. Created by
// the different-first-page feature, which lends it the driver for the alternate tray.
class GDMCBackCoverChoiceFeature final : public GDMCTableFeature {
 public:
  GDMCBackCoverChoiceFeature(GDMCLibrary& library, GDriver* driver);

 protected:
  int32_t AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute& attribute, int32_t result,
                      GDMCWideBuffer& buffer) override;
  int32_t AfterExport(MPersistentObject* tree, int16_t value, int32_t result) override;
};
