#pragma once

#include <memory>

#include "ui/controls/basics/GCopiesFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The copies edit with its spin and its label ("&Copy" for one copy, "&Copies" for more).
// A typed number is clamped to the device's range before it is stored; anything else is
// not stored, and leaving the edit puts the stored number back. The bounds are read once.
class GCopiesWrapper : public GControlWrapper {
 public:
  static constexpr int kEdit = 1021;
  static constexpr int kSpin = 1022;
  static constexpr int kSingularLabel = 1024;
  static constexpr int kPluralLabel = 1023;

  explicit GCopiesWrapper(std::unique_ptr<GCopiesFeature> feature);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;
  // Takes a typed number first, then moves the value by `delta` within the bounds.
  virtual void Step(int16_t delta);

 private:
  GCopiesFeature& Copies() const { return static_cast<GCopiesFeature&>(*Feature()); }
  int16_t Clamp(int32_t value) const;

  int16_t maximum_;
  int16_t minimum_;
  int16_t step_;
};
