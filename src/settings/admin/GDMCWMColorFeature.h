#pragma once

#include "settings/admin/GDMCFeature.h"

// The watermark's colour, one word for the red, green and blue values together.
class GDMCWMColorFeature final : public GDMCFeature {
 public:
  explicit GDMCWMColorFeature(GDMCLibrary& library);

  // Imports into the selected watermark of the tree, giving it the three colour values
  // (224 each) first when it lacks them.
  int32_t Import(MPersistentObject* tree, MPersistentObject* changes) override;
  // Exports the colour of the watermark record given.
  int32_t Export(MPersistentObject* watermark) override;
};
