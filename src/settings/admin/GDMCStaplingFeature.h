#pragma once

#include "settings/admin/GDMCTableFeature.h"

// How a job is stapled, below the stapler choice. "Stitching" is the kind of stapler
// rather than a stapling; the stapler accessory M5103 has codes of its own for one and two
// parallel staples. Without the word, a stapler that is on staples once.
class GDMCStaplingFeature final : public GDMCTableFeature {
 public:
  explicit GDMCStaplingFeature(GDMCLibrary& library);

  int32_t Import(MPersistentObject* tree, MPersistentObject* changes) override;
  // A stitcher chosen with no stapling exports as the stapler choice with "Stitching".
  int32_t Export(MPersistentObject* tree) override;
};
