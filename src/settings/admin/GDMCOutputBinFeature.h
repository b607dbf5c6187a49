#pragma once

#include "settings/admin/GDMCTableFeature.h"

// The output bin. The stacker words name the stacker of the installed output accessory,
// whose part number picks the bin code. The administrator can lock it.
class GDMCOutputBinFeature final : public GDMCTableFeature {
 public:
  explicit GDMCOutputBinFeature(GDMCLibrary& library);

 protected:
  int32_t AfterImport(MPersistentObject* tree, MPersistentObject* changes, GValueAttribute& attribute, int32_t result,
                      GDMCWideBuffer& buffer) override;
};
