#pragma once

#include <memory>

#include "platform/gdi/GdiTypes.h"
#include "ui/controls/watermarks/GWatermarkFeature.h"
#include "ui/wrappers/GComboBox.h"
#include "ui/wrappers/GControlWrapper.h"

// The font attributes of Watermark Details: face (the screen's TrueType families),
// shading, style and, on a colour printer, colour (an owner-drawn list with swatches).
class GWMFontWrapper : public GControlWrapper {
 public:
  static constexpr int kFace = 5012;
  static constexpr int kShading = 5014;
  static constexpr int kStyle = 5019;
  static constexpr int kColor = 5027;

  explicit GWMFontWrapper(std::unique_ptr<GWatermarkFeature> feature);

  void OnAttach() override;
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowValue(int force) override;
  void OnCommand() override {}
  void UpdateState() override { SetAvailability(Editor().DetailsState()); }

  // Adds each TrueType family to the face list with its character set as item data.
  static int EnumMethodWrapper(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM wrapper);

 private:
  GWatermarkFeature& Editor() const { return static_cast<GWatermarkFeature&>(*Feature()); }
  void SelectFace();
  void StoreSelectedFace();
  void DrawColorItem(const DRAWITEMSTRUCT& item) const;

  GComboBox face_;
  GComboBox shading_;
  GComboBox style_;
  GComboBox color_;
};
