#pragma once

#include <memory>

#include "ui/controls/configure/GDriverWorkSpaceFeature.h"
#include "ui/controls/configure/GSpinEditWrapper.h"

// The "Driver Work Space" edit and spin of More Configuration Options.
class GDriverWorkSpaceWrapper : public GSpinEditWrapper {
 public:
  static constexpr int kEdit = 7041;
  static constexpr int kSpin = 7042;

  explicit GDriverWorkSpaceWrapper(std::unique_ptr<GDriverWorkSpaceFeature> feature);

  void UpdateState() override { SetAvailability(WorkSpace().GetState()); }

 protected:
  int32_t SpinLowest() const override { return WorkSpace().Lowest(); }
  int32_t SpinHighest() const override { return WorkSpace().Highest(); }
  int ValueChanged() override { return WorkSpace().HasChanged(); }
  OLWString ValueText() override { return WorkSpace().ValueText(); }
  void TakeText(const OLCString& typed) override { WorkSpace().SetFromText(typed); }
  void StepBy(int delta) override;

 private:
  GDriverWorkSpaceFeature& WorkSpace() const { return static_cast<GDriverWorkSpaceFeature&>(*Feature()); }
};
