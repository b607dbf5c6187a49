#pragma once

#include <memory>

#include "ui/controls/effects/GScalePercentFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The "% of Normal Size" edit and its scroll bar. Typed numbers are clamped to the
// device's range before they are stored; the scroll bar moves by the range's step, or
// ten steps a page.
class GScalePercentWrapper : public GControlWrapper {
 public:
  static constexpr int kEdit = 6021;
  static constexpr int kLabel = 6022;
  static constexpr int kScrollBar = 6023;

  explicit GScalePercentWrapper(std::unique_ptr<GScalePercentFeature> feature);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override;
  // The value for a thumb position: the position, or the maximum beyond the bar's end.
  virtual int16_t AdjustThumb(int32_t position);

 private:
  GScalePercentFeature& Scale() const { return static_cast<GScalePercentFeature&>(*Feature()); }
  int16_t Clamp(int32_t value) const;
  void Scroll(WORD code, int32_t position);

  int16_t maximum_;
  int16_t minimum_;
  int16_t step_;
  int16_t page_;
};
