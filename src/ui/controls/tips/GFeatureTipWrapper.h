#pragma once

#include <memory>

#include "ui/controls/tips/GFeatureTipFeature.h"
#include "ui/wrappers/GControlWrapper.h"

// The small owner-drawn icon button beside a feature that explains why the feature is
// unavailable: shown and hidden as its tip feature says, drawn from the resource
// module's bitmaps (pressed: the next id), and a click shows the reason's text in a
// "Feature Tip" box. Over the button the cursor is a hand. A tip beside a control it
// explains is hidden while that control is: it would otherwise float beside nothing.
class GFeatureTipWrapper : public GControlWrapper {
 public:
  // Style 1 draws the second pair of bitmaps (the quick-set and custom-size tips).
  static constexpr UINT kBitmap = 11280;
  static constexpr UINT kStyle1Bitmap = 11282;
  static constexpr UINT kHandCursor = 11270;
  static constexpr uint16_t kTitle = 11901;

  // `explainedId` is the control the tip stands beside (0: none).
  GFeatureTipWrapper(std::unique_ptr<GFeatureTipFeature> feature, int buttonId, int style, int explainedId = 0);

  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int) override {}
  void OnCommand() override {}
  void UpdateState() override;

 private:
  void Draw(const DRAWITEMSTRUCT& item) const;
  void ShowReason();
  int SetHandCursor();
  bool ExplainedControlHidden() const;
  GFeatureTipFeature& Tip() const { return static_cast<GFeatureTipFeature&>(*Feature()); }

  int buttonId_;
  int style_;
  int explainedId_;
  HCURSOR hand_ = nullptr;
};
