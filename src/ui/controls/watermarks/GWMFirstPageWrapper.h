#pragma once

#include <memory>

#include "ui/controls/watermarks/GWMFirstPageFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// "First Page Only" of the Effects page: available only while a watermark is chosen.
class GWMFirstPageWrapper : public GControlWrapper {
 public:
  static constexpr int kCheckBox = 6012;

  explicit GWMFirstPageWrapper(std::unique_ptr<GWMFirstPageFeature> feature);

  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

 private:
  GWMFirstPageFeature& Pages() const { return static_cast<GWMFirstPageFeature&>(*Feature()); }
  bool WatermarkChosen() const;
};
