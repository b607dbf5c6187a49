#pragma once

#include "ui/controls/rules/RuleReasons.h"
#include "ui/wrappers/GValueFeature.h"

class GAttributeView;

// Pages per sheet (n-up) with its borders flag and page order, all kept inside the
// NUpSettings composite. Without that composite the group is not offered.
class GPagesPerSheetFeature : public GValueFeature {
 public:
  static constexpr int32_t kStateId = rules::kPagesPerSheetPair.state;

  explicit GPagesPerSheetFeature(GUIContext* context);

  int16_t GetState() override;
  int HasChanged() override;
  int16_t GetValue() override;
  int SetValue(int16_t value) override;

  // 1 when page borders are printed.
  int16_t Borders() const;
  void SetBorders(int16_t borders);
  // 0 right then down, 1 down then right, 2 left then down, 3 down then left.
  int16_t PageOrder() const;
  void SetPageOrder(int16_t order);

 private:
  // A view into NUpSettings; false when the settings have none.
  bool EnterNUp(GAttributeView& view) const;
  int16_t Read(int32_t id) const;
  void Write(int32_t id, int16_t value);
};
