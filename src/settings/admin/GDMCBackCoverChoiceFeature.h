#pragma once

#include "settings/admin/GDMCTableFeature.h"

// What the back cover of a job with a different first page is: none, the first page's
// paper, or an alternate source. Created by the different-first-page feature, which lends
// it the driver for the alternate source's paper and tray.
class GDMCBackCoverChoiceFeature final : public GDMCTableFeature {
 public:
  GDMCBackCoverChoiceFeature(GDMCLibrary& library, GDriver* driver);
};
