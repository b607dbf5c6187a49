#pragma once

#include "ui/wrappers/GValueFeature.h"

// The mopier (CollationUnit): the printer makes the copies itself. It needs a hard disk
// and at least 64 MB of memory; without them it is unavailable.
class GMopierFeature : public GValueFeature {
 public:
  static constexpr int16_t kMinimumMemory = 64;

  explicit GMopierFeature(GUIContext* context);

  int16_t GetState() override;
  // Writes the mopier and collation alike.
  void SetEnabled(bool enabled);
};
