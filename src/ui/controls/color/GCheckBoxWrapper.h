#pragma once

#include <cstdint>
#include <memory>

#include "ui/wrappers/GControlWrapper.h"
#include "ui/wrappers/GValueFeature.h"

// A check box over a 16-bit value: checked exactly when the value is the checked value;
// a click writes the checked or the unchecked value.
class GCheckBoxWrapper : public GControlWrapper {
 public:
  GCheckBoxWrapper(std::unique_ptr<GValueFeature> feature, const GControlHelpEntry* helpMap, int16_t checkedValue,
                   int16_t uncheckedValue);

  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override { SetAvailability(Value().GetState()); }

 protected:
  GValueFeature& Value() const { return static_cast<GValueFeature&>(*Feature()); }

 private:
  int16_t checked_;
  int16_t unchecked_;
};
