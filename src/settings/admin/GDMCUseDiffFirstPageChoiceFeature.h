#pragma once

#include "settings/admin/GDMCTableFeature.h"

// Whether the first page is printed on other paper than the rest. With a different first
// page, the media and source of the other pages and the back cover come below the choice.
class GDMCUseDiffFirstPageChoiceFeature final : public GDMCTableFeature {
 public:
  GDMCUseDiffFirstPageChoiceFeature(GDMCLibrary& library, GDriver* driver);

 protected:
  int32_t AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute& attribute, int32_t result,
                      GDMCWideBuffer& buffer) override;
  int32_t AfterExport(MPersistentObject* tree, int16_t value, int32_t result) override;
};
