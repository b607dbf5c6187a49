#pragma once

#include "platform/gdi/GdiTypes.h"
#include "ui/controls/preview/PreviewLayout.h"
#include "ui/controls/preview/PreviewValues.h"

// The marks drawn over the previewed sheet: the binding of two-sided printing (marks
// along the bound edge, or a booklet's fold, and an icon at the sheet's bottom corner),
// the staple and the binder. The context's logical units are printer dots.
class PreviewMarks {
 public:
  static constexpr UINT kLongEdgeRightIcon = 11260;
  static constexpr UINT kTopEdgeRightIcon = 11261;
  static constexpr UINT kLongEdgeLeftIcon = 11262;
  static constexpr UINT kTopEdgeLeftIcon = 11263;
  static constexpr UINT kLeftIconMask = 11264;
  static constexpr int kIconSize = 24;

  PreviewMarks(HDC dc, const PreviewValues& values, const PreviewLayout& layout, SIZE item);

  void DrawDuplex() const;
  void DrawStaple() const;
  void DrawBinder() const;
  // The icon's top-left corner in device pixels.
  POINT IconCorner() const;
  UINT IconBitmap() const;

 private:
  void DrawBindingMarks() const;
  void DrawFold() const;
  void DrawIcon() const;
  // A black bar 2 pixels wide, `length` 25ths of an inch long, a fifth of an inch in
  // from the sheet's corner that the orientation and layout bind.
  void DrawCornerBar(int length) const;
  RECT SheetInPixels() const;

  HDC dc_;
  const PreviewValues& values_;
  const PreviewLayout& layout_;
  SIZE item_;
};
