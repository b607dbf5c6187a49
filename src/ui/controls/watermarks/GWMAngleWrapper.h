#pragma once

#include <memory>

#include "ui/controls/GSpinEditWrapper.h"
#include "ui/controls/preview/GPreviewFeature.h"
#include "ui/controls/watermarks/GWatermarkFeature.h"

// The message angle of Watermark Details: diagonal (across the page's diagonal),
// horizontal, or a custom angle of 0 to 360 degrees typed or spun. The spin holds the
// angle as its position and writes it into the edit itself; its scroll message brings the
// new angle.
class GWMAngleWrapper : public GSpinEditWrapper {
 public:
  static constexpr int kDiagonal = 5008;
  static constexpr int kHorizontal = 5009;
  static constexpr int kCustom = 5021;
  static constexpr int kAngle = 5022;
  static constexpr int kSpin = 5028;
  static constexpr int16_t kMinimum = 0;
  static constexpr int16_t kMaximum = 360;
  // Angle modes of a watermark record.
  static constexpr int16_t kHorizontalMode = 0;
  static constexpr int16_t kDiagonalMode = 1;
  static constexpr int16_t kCustomMode = 4;

  explicit GWMAngleWrapper(std::unique_ptr<GWatermarkFeature> feature);

  void OnAttach() override;
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int force) override;
  void OnCommand() override;
  void UpdateState() override { SetAvailability(Editor().DetailsState()); }

  // The angle of the diagonal of the document's paper in whole degrees; 0 when the
  // paper's width is not known.
  int16_t DiagonalAngle() const;

 protected:
  Range SpinRange() const override { return {kMinimum, kMaximum}; }
  // Reads the chosen mode, and with a custom angle the typed one.
  void TakeTyped() override { OnCommand(); }
  // Reads the controls before the spin moves; the angle comes with its scroll message.
  void Step(int) override;

 private:
  GWatermarkFeature& Editor() const { return static_cast<GWatermarkFeature&>(*Feature()); }
  // The paper's width and height in dots, 0 and 0 when unknown.
  void PaperSize(int32_t& width, int32_t& height) const { preview_->GetPaperSize(width, height); }

  // The paper as the preview shows it.
  std::unique_ptr<GPreviewFeature> preview_;
};
