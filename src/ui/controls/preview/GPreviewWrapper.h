#pragma once

#include <memory>

#include "platform/gdi/GdiTypes.h"
#include "ui/controls/preview/GPreviewFeature.h"
#include "ui/controls/preview/PreviewValues.h"
#include "ui/wrappers/GControlWrapper.h"

class PreviewLayout;

// The picture of the printed sheet in owner-drawn button 1070 of every document page and
// of Watermark Details, drawn from the current settings whenever they change, with the
// paper's size in a label below it. A click on the label switches the size between inches
// and millimetres; a click elsewhere turns the orientation.
class GPreviewWrapper : public GControlWrapper {
 public:
  static constexpr int kControlId = 1070;
  static constexpr uint16_t kHelpId = 901;
  static constexpr UINT kHandCursor = 11270;

  explicit GPreviewWrapper(std::unique_ptr<GPreviewFeature> feature);

  void Refresh(int force) override;
  int OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAttach() override;
  void ShowValue(int force) override;
  void OnCommand() override {}
  void UpdateState() override;

  // Where the last drawing put the sheet and the label, in the control's pixels; empty
  // before the first drawing and when no sheet could be drawn.
  const RECT& SheetArea() const { return sheetArea_; }
  const RECT& LabelArea() const { return labelArea_; }
  const PreviewValues& Values() const { return values_; }

  // Draws the picture into a context of the item's size (device units from 0, 0), and
  // keeps where the sheet and label went.
  void DrawPicture(HDC dc, SIZE item);

 private:
  GPreviewFeature& Preview() const { return *preview_; }
  bool MayChangeSettings() const;
  void Draw(const DRAWITEMSTRUCT& item);
  void DrawLabel(HDC dc, SIZE item);
  void Mirror(HDC dc) const;
  POINT CursorInControl() const;
  bool OverPicture(POINT at) const;

  GPreviewFeature* preview_;
  PreviewValues values_;
  HCURSOR hand_ = nullptr;
  RECT sheetArea_{};
  RECT labelArea_{};
};
