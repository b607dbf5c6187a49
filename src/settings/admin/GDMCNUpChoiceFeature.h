#pragma once

#include "settings/admin/GDMCTableFeature.h"

// Pages per sheet, with the page order and the borders below it. Booklet printing fixes
// the pages per sheet, so the import leaves them alone while booklet printing is on.
class GDMCNUpChoiceFeature final : public GDMCTableFeature {
 public:
  explicit GDMCNUpChoiceFeature(GDMCLibrary& library);

 protected:
  bool ImportApplies(MPersistentObject* tree) override;
  int32_t AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute& attribute, int32_t result,
                      GDMCWideBuffer& buffer) override;
  int32_t AfterExport(MPersistentObject* tree, int16_t value, int32_t result) override;
};
