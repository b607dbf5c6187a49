#pragma once

#include <memory>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "ui/wrappers/GControlWrapper.h"

// A number typed into an edit of at most 7 characters with a spin beside it (the first
// and second controls of the help map): the edit is read when it loses the focus and
// before every spin step, and the number is shown again after it was read.
class GSpinEditWrapper : public GControlWrapper {
 public:
  static constexpr int kMaxTextLength = 7;

  GSpinEditWrapper(std::unique_ptr<GFeature> feature, const GControlHelpEntry* helpMap);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override { TakeText(EditText()); }

 protected:
  virtual int32_t SpinLowest() const = 0;
  virtual int32_t SpinHighest() const = 0;
  virtual int ValueChanged() = 0;
  virtual OLWString ValueText() = 0;
  virtual void TakeText(const OLCString& typed) = 0;
  // Reads the edit, then moves the value one step in the direction of `delta`.
  virtual void StepBy(int delta) = 0;

 private:
  OLCString EditText() const;
};
