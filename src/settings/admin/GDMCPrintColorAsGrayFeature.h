#pragma once

#include "settings/admin/GDMCTableFeature.h"

// Printing colour as grey, with the grey method below it. The administrator can lock it.
class GDMCPrintColorAsGrayFeature final : public GDMCTableFeature {
 public:
  explicit GDMCPrintColorAsGrayFeature(GDMCLibrary& library);

  // Writes the choice, then the grey method whatever the choice; 1 when either was written.
  int32_t Export(MPersistentObject* tree) override;

 protected:
  int32_t AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute& attribute, int32_t result,
                      GDMCWideBuffer& buffer) override;
};
