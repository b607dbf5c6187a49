#pragma once

#include "model/attributes/AttributeIds.h"
#include "ui/wrappers/GValueFeature.h"

// Where the watermark prints: WMFirstPageOnly (0 every page, 1 the first page only, 2 no
// page).
class GWMFirstPageFeature : public GValueFeature {
 public:
  static constexpr int16_t kEveryPage = 0;
  static constexpr int16_t kFirstPageOnly = 1;
  static constexpr int16_t kNoPage = 2;

  explicit GWMFirstPageFeature(GUIContext* context) : GValueFeature(context, attr::kWMFirstPageOnly) {}
};
