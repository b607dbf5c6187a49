#pragma once

#include "ui/wrappers/GValueFeature.h"

// The back cover (BackCoverChoice): none, from the first page's source, or from an
// alternate source. Shown on the Back Cover tab only.
class GBackCoverFeature : public GValueFeature {
 public:
  static constexpr int16_t kNone = 0;
  static constexpr int16_t kFirstPageSource = 1;
  static constexpr int16_t kAlternateSource = 2;

  explicit GBackCoverFeature(GUIContext* context);

  int16_t GetState() override;
  int SetValue(int16_t value) override;
  int HasChanged() override;

  // The first page's source and type become the back cover's.
  void CopyFirstPageSource();
  // Some tray has a form or type assigned beyond the defaults.
  bool HasFormAssignments();
  int16_t PageTab();
};
