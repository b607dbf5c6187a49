#pragma once

#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/windows/Window.h"

namespace plat {

// Draws the standard controls flat and the same way every time, as a person would
// recognise them: push buttons, check boxes, radio buttons, group boxes, static text and
// frames, edits, combo boxes, list boxes, up-down controls and scroll bars, from the
// window's class, style, text, font and control state. The control is drawn with its
// top-left corner at the context's origin, clipped to its size. Owner-drawn parts are
// left to their owners (WindowPicture sends them WM_DRAWITEM).
class ControlPainter {
 public:
  explicit ControlPainter(HDC dc) : dc_(dc) {}

  // False when the class is none of the standard ones (nothing is drawn).
  bool Paint(const Window& control);
  // The face a dialog or a property sheet is drawn on.
  void PaintFace(const RECT& area);
  // Text in the control's font (or the dialog font) in `box`, greyed when disabled.
  void PaintText(const Window& control, const std::u16string& text, RECT box, UINT format);

  // A strip of tabs of `tabHeight` along the top of `area`, the current one open into
  // the framed body below; the texts in the stock dialog font.
  void PaintTabs(const std::vector<std::u16string>& titles, int current, const RECT& area, LONG tabHeight);

  // The height of a combo box's selection field for its font.
  static LONG FieldHeight(const Window& combo);
  // Whether the owner draws (all of) the control.
  static bool IsOwnerDrawn(const Window& control);

 private:
  void PaintButton(const Window& control);
  void PaintPushButton(const Window& control, bool isDefault);
  void PaintCheckBox(const Window& control, UINT check);
  void PaintRadioButton(const Window& control, bool checked);
  void PaintGroupBox(const Window& control);
  void PaintStatic(const Window& control);
  void PaintEdit(const Window& control);
  void PaintComboBox(const Window& control);
  void PaintListBox(const Window& control);
  void PaintUpDown(const Window& control);
  void PaintScrollBar(const Window& control);
  void PaintTabControl(const Window& control);

  void Fill(const RECT& area, COLORREF color);
  void Frame(const RECT& area, COLORREF color);
  void Line(POINT from, POINT to, COLORREF color, int width = 1);
  // A solid triangle pointing up, down, left or right, centred in `box`.
  void Arrow(const RECT& box, int direction, bool enabled);
  void ArrowButton(const RECT& box, int direction, bool enabled);
  // A vertical scroll bar in `box` with the thumb at `position` of minimum..maximum.
  void ScrollTrack(const RECT& box, bool vertical, int minimum, int maximum, int position, bool enabled);

  HDC dc_;
};

}  // namespace plat
