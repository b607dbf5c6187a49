#pragma once

#include <memory>

#include "ui/controls/finishing/GBookletFeature.h"
#include "ui/controls/rules/RuleReasons.h"
#include "ui/wrappers/GValueFeature.h"

// Two-sided printing as the controls see it: 0 off, 1 Print on Both Sides, 2 with Flip
// Pages Up. The stored Duplex value names the binding edge of the sheet (1 short, 2
// long), so the same choice stores different values in portrait and landscape.
class GDuplexFeature : public GValueFeature {
 public:
  static constexpr int32_t kStateId = rules::kDuplexPair.state;

  explicit GDuplexFeature(GUIContext* context);

  int16_t GetState() override;
  int HasChanged() override;
  int16_t GetValue() override;
  // Turning two-sided printing off turns booklet printing off first.
  int SetValue(int16_t value) override;

  GBookletFeature& Booklet() const { return *booklet_; }

 private:
  bool IsPortrait() const;

  std::unique_ptr<GBookletFeature> booklet_;
};
