#pragma once

#include <memory>

#include "ui/wrappers/GControlWrapper.h"
#include "ui/wrappers/GValueFeature.h"

// One check box over a 1-or-0 settings value: checked exactly when the value is 1.
class GValueCheckBoxWrapper : public GControlWrapper {
 public:
  GValueCheckBoxWrapper(std::unique_ptr<GValueFeature> feature, int controlId, int32_t helpId);

  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;

 protected:
  GValueFeature& Value() const { return static_cast<GValueFeature&>(*Feature()); }

};
