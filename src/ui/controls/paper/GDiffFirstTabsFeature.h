#pragma once

#include <cstdint>

#include "ui/wrappers/GValueFeature.h"

// The page tab the Paper tab shows (a UI-state value): 0 All Pages or First Page, 1 Other
// Pages, 2 Back Cover; and how many tabs a different first page offers (2, or 3 with the
// back cover).
class GDiffFirstTabsFeature : public GValueFeature {
 public:
  explicit GDiffFirstTabsFeature(GUIContext* context);

  int16_t GetState() override { return kAvailable; }
  int SetValue(int16_t tab) override;
  int HasChanged() override;
  int16_t GetValue() override;

  int16_t TabCount() const { return tabCount_; }

 private:
  int16_t tabCount_;
};
