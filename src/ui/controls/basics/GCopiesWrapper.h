#pragma once

#include <memory>

#include "ui/controls/GSpinEditWrapper.h"
#include "ui/controls/basics/GCopiesFeature.h"

// The copies edit with its spin and its label ("&Copy" for one copy, "&Copies" for more).
// A typed number is clamped to the device's range before it is stored; anything else is
// not stored, and leaving the edit puts the stored number back. The spin steps by the
// device's step within the range. The bounds are read once.
class GCopiesWrapper : public GSpinEditWrapper {
 public:
  static constexpr int kEdit = 1021;
  static constexpr int kSpin = 1022;
  static constexpr int kSingularLabel = 1024;
  static constexpr int kPluralLabel = 1023;

  explicit GCopiesWrapper(std::unique_ptr<GCopiesFeature> feature);

  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override { TakeTyped(); }
  void UpdateState() override;

 protected:
  Range SpinRange() const override { return {minimum_, maximum_}; }
  void TakeTyped() override;
  void Step(int delta) override;
  std::optional<int32_t> SpinLandsOn() const override { return Copies().GetValue(); }

 private:
  GCopiesFeature& Copies() const { return static_cast<GCopiesFeature&>(*Feature()); }
  int16_t Clamp(int32_t value) const;

  int16_t maximum_;
  int16_t minimum_;
  int16_t step_;
};
