#pragma once

#include <cstdint>

#include "settings/admin/GDMCFeature.h"

// The print resolution, named by the codes of the print-quality details: the import sets
// the dots per inch, the bits per pixel and the resolution level of the code; the export
// finds the code from them. Nothing is recorded.
class GDMCResolutionFeature final : public GDMCFeature {
 public:
  explicit GDMCResolutionFeature(GDMCLibrary& library);

  int32_t Import(MPersistentObject* tree, MPersistentObject* changes) override;
  int32_t Export(MPersistentObject* tree) override;
};
