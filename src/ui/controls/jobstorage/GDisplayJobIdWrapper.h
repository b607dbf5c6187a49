#pragma once

#include <memory>

#include "ui/controls/jobstorage/GDisplayJobIdFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// "Display Job ID when printing": available only while a storage mode is chosen.
class GDisplayJobIdWrapper : public GControlWrapper {
 public:
  static constexpr int kCheckBox = 5417;

  explicit GDisplayJobIdWrapper(std::unique_ptr<GDisplayJobIdFeature> feature);

  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override {}

 private:
  GDisplayJobIdFeature& Display() const { return static_cast<GDisplayJobIdFeature&>(*Feature()); }
};
