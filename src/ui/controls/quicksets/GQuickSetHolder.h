#pragma once

#include <cstdint>
#include <memory>

#include "ol/strings/OLCString.h"
#include "ui/controls/custompaper/GCustomPaperFeature.h"

struct GQuickSetWrapperState;

// The quick-set record shared by every quick-set feature of one UI context: how many
// features use it, the name the default set was last built under (removed from the pool
// when the last feature goes, so a stored pool never holds it), the pool's limit, the
// custom paper sizes and the wrappers' shared state (not owned).
struct GQuickSetHolder {
  static constexpr int16_t kPoolLimit = 25;

  explicit GQuickSetHolder(GUIContext* context) : customPaper(std::make_unique<GCustomPaperFeature>(context)) {}

  int16_t users = 0;
  OLCString defaultSetName;
  int16_t limit = kPoolLimit;
  std::unique_ptr<GCustomPaperFeature> customPaper;
  std::weak_ptr<GQuickSetWrapperState> wrapperState;
};
