#pragma once

#include <cstddef>
#include <memory>

#include "ui/controls/GSpinEditWrapper.h"

// An edit of at most 7 characters with a spin, over a feature that reads and shows its
// number as text and takes its own spin steps (the work space with the user's decimal
// separator, the total memory in megabytes): Lowest, Highest, HasChanged, GetState,
// ValueText, SetFromText and SpinStep.
template <class TextFeature>
class GTextSpinWrapper : public GSpinEditWrapper {
 public:
  static constexpr size_t kMaxTextLength = 7;

  GTextSpinWrapper(std::unique_ptr<TextFeature> feature, const GControlHelpEntry* helpMap)
      : GSpinEditWrapper(std::move(feature), helpMap) {}

  void OnAttach() override {
    GSpinEditWrapper::OnAttach();
    LimitText(kMaxTextLength);
  }
  void ShowValue(int force) override {
    if (force == 0 && Number().HasChanged() == 0) return;
    ShowText(Number().ValueText());
  }
  void OnCommand() override { TakeTyped(); }
  void UpdateState() override { SetAvailability(Number().GetState()); }

 protected:
  Range SpinRange() const override { return {Number().Lowest(), Number().Highest()}; }
  void TakeTyped() override { Number().SetFromText(NarrowEditText(kMaxTextLength)); }
  void Step(int delta) override {
    TakeTyped();
    Number().SpinStep(delta);
  }

 private:
  TextFeature& Number() const { return static_cast<TextFeature&>(*Feature()); }
};
