#pragma once

#include "settings/admin/GDMCTableFeature.h"

// Booklet printing: a booklet is one page per side, so booklet printing on sets the pages
// per sheet to one, in the settings and in a change already recorded.
class GDMCBookletPrintingChoiceFeature final : public GDMCTableFeature {
 public:
  explicit GDMCBookletPrintingChoiceFeature(GDMCLibrary& library);

 protected:
  int32_t AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute& attribute, int32_t result,
                      GDMCWideBuffer& buffer) override;
};
