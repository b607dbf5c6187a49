#pragma once

#include <memory>

#include "ui/controls/configure/GSpinEditWrapper.h"
#include "ui/controls/configure/GTotalMemoryFeature.h"

// The "Total Memory" edit and spin of More Configuration Options.
class GTotalMemoryWrapper : public GSpinEditWrapper {
 public:
  static constexpr int kEdit = 7091;
  static constexpr int kSpin = 7092;

  explicit GTotalMemoryWrapper(std::unique_ptr<GTotalMemoryFeature> feature);

  void UpdateState() override { SetAvailability(Memory().GetState()); }

 protected:
  int32_t SpinLowest() const override { return Memory().Lowest(); }
  int32_t SpinHighest() const override { return Memory().Highest(); }
  int ValueChanged() override { return Memory().HasChanged(); }
  OLWString ValueText() override { return Memory().ValueText(); }
  void TakeText(const OLCString& typed) override { Memory().SetFromText(typed); }
  void StepBy(int delta) override;

 private:
  GTotalMemoryFeature& Memory() const { return static_cast<GTotalMemoryFeature&>(*Feature()); }
};
