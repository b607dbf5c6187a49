#pragma once

#include "settings/admin/GDMCFeature.h"

// The watermark's font, by name.
class GDMCWMFontFeature final : public GDMCFeature {
 public:
  explicit GDMCWMFontFeature(GDMCLibrary& library);

  // Imports into the selected watermark of the tree, giving it the font Arial and the
  // character set 0 first when it lacks them.
  int32_t Import(MPersistentObject* tree, MPersistentObject* changes) override;
  // Exports the font of the watermark record given; names compare exactly.
  int32_t Export(MPersistentObject* watermark) override;
};
