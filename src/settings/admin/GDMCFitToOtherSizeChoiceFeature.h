#pragma once

#include "settings/admin/GDMCTableFeature.h"

// Whether a document is fitted to another paper size; when it is, the target size below
// the choice comes with it.
class GDMCFitToOtherSizeChoiceFeature final : public GDMCTableFeature {
 public:
  GDMCFitToOtherSizeChoiceFeature(GDMCLibrary& library, GDriver* driver);

 protected:
  int32_t AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute& attribute, int32_t result,
                      GDMCWideBuffer& buffer) override;
  int32_t AfterExport(MPersistentObject* tree, int16_t value, int32_t result) override;
};
