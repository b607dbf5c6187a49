/*
 * Paints standard controls through GDI from their window data, without changing the controls.
 * Paint looks up the class name in a table, prepares the device context and calls the matching
 * member, which works in coordinates that start at the control's corner. Those members build their
 * pictures from a few shared pieces: Fill, Frame, Line, the arrows, ScrollTrack and PaintText.
 * Colours are asked from the system each time and pens and brushes live only for one drawing step,
 * so the painter keeps nothing but the device context. Later steps paint over earlier ones, so the
 * order of calls within a painter matters.
 */
#include "platform/windows/ControlPainter.h"

#include <algorithm>
#include <array>

#include "platform/gdi/Gdi32.h"
#include "platform/windows/ButtonControl.h"
#include "platform/windows/ComboBoxControl.h"
#include "platform/windows/ListBoxControl.h"
#include "platform/windows/ScrollBarControl.h"
#include "platform/windows/TabControl.h"
#include "platform/windows/UpDownControl.h"
#include "platform/windows/User32.h"
#include "platform/system/World.h"
#include "platform/windows/WindowManager.h"

namespace plat {

namespace {

// Local to this source, which is why the header's arrow functions take the direction as a plain
// int.
enum ArrowDirection { kUp, kDown, kLeft, kRight };

constexpr LONG kBoxSize = 13;      // check box square and radio circle
constexpr LONG kBoxGap = 4;        // between the box and its text
constexpr LONG kArrowWidth = 17;   // combo box button, scroll bar arrows
constexpr LONG kTextInset = 3;     // text from an edit's or list's frame
constexpr LONG kTabControlTabHeight = 20;
constexpr LONG kTabPadding = 6;    // between a tab's text and its sides

COLORREF Face() { return GetSysColor(COLOR_BTNFACE); }
COLORREF Shadow() { return GetSysColor(COLOR_BTNSHADOW); }
COLORREF Ink() { return GetSysColor(COLOR_BTNTEXT); }
COLORREF GreyInk() { return GetSysColor(COLOR_GRAYTEXT); }
COLORREF Paper() { return GetSysColor(COLOR_WINDOW); }

bool IsEnabled(const Window& control) { return (control.style & WS_DISABLED) == 0; }

RECT Bounds(const Window& control) { return RECT{0, 0, control.Width(), control.Height()}; }

// Tries the control's own font, then its parent's, then the stock dialog font, so a usable font is
// found even for a control without a parent.
HGDIOBJ ControlFont(const Window& control) {
  if (control.font != nullptr) return control.font;
  if (auto parent = Current<WindowManager>().Find(control.parent); parent && parent->font != nullptr) {
    return parent->font;
  }
  return GetStockObject(DEFAULT_GUI_FONT);
}

// Null when the control has no state yet or its state is of another type, so callers need a
// fallback for null.
template <class State>
const State* StateOf(const Window& control) {
  return dynamic_cast<const State*>(control.control.get());
}

// The text the control shows, as WM_GETTEXT answers it (a drop-down list's selected
// item, say).
std::u16string ShownText(const Window& control) {
  if (control.handle == nullptr) return control.text;
  // One extra character makes room for the terminator, and the count returned then trims it: a
  // text of 5 gets a buffer of 6 and ends at size 5.
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(control.handle)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control.handle, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The text an edit shows: its own, or one bullet per character for a password.
std::u16string ShownEditText(const Window& edit) {
  if ((edit.style & ES_PASSWORD) == 0) return edit.text;
  return std::u16string(edit.text.size(), u'\u25CF');
}

}  // namespace

// Button and static kinds are numbers in a masked field and must be compared whole, while the list
// and combo styles are separate bits, either of which is enough.
bool ControlPainter::IsOwnerDrawn(const Window& control) {
  if (control.className == u"Button") return (control.style & BS_TYPEMASK) == BS_OWNERDRAW;
  if (control.className == u"Static") return (control.style & SS_TYPEMASK) == SS_OWNERDRAW;
  if (control.className == u"ListBox") return (control.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
  if (control.className == u"ComboBox") return (control.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
  return false;
}

// Caps the field at 21 pixels: a combo 100 high gets 21, one 18 high keeps 18.
LONG ControlPainter::FieldHeight(const Window& combo) { return std::min<LONG>(combo.Height(), 21); }

bool ControlPainter::Paint(const Window& control) {
  using Member = void (ControlPainter::*)(const Window&);
  struct Kind {
    const char16_t* className;
    Member paint;
  };
  // Names are compared exactly, including case. Plain and rich edits share one painter.
  static constexpr std::array<Kind, 9> kKinds{{
      {u"Button", &ControlPainter::PaintButton},
      {u"Static", &ControlPainter::PaintStatic},
      {u"Edit", &ControlPainter::PaintEdit},
      {u"RichEdit20W", &ControlPainter::PaintEdit},
      {u"ComboBox", &ControlPainter::PaintComboBox},
      {u"ListBox", &ControlPainter::PaintListBox},
      {u"msctls_updown32", &ControlPainter::PaintUpDown},
      {u"ScrollBar", &ControlPainter::PaintScrollBar},
      {u"SysTabControl32", &ControlPainter::PaintTabControl},
  }};
  for (const Kind& kind : kKinds) {
    if (control.className == kind.className) {
      // Saving here and restoring after the call keeps the clip region, font and colours of one
      // control from reaching the next one drawn on the same context.
      const int saved = SaveDC(dc_);
      IntersectClipRect(dc_, 0, 0, control.Width(), control.Height());
      SelectObject(dc_, ControlFont(control));
      SetBkMode(dc_, TRANSPARENT);
      (this->*kind.paint)(control);
      RestoreDC(dc_, saved);
      return true;
    }
  }
  return false;
}

void ControlPainter::PaintFace(const RECT& area) { Fill(area, Face()); }

void ControlPainter::PaintText(const Window& control, const std::u16string& text, RECT box, UINT format) {
  // Font and background mode are set here as well as in Paint, because this method is public and
  // can be called on its own.
  SelectObject(dc_, ControlFont(control));
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, IsEnabled(control) ? Ink() : GreyInk());
  DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &box, format);
}

void ControlPainter::PaintButton(const Window& control) {
  const DWORD kind = control.style & BS_TYPEMASK;
  const auto* state = StateOf<ButtonControl>(control);
  // A button without state is drawn unchecked.
  const UINT check = state ? state->check : BST_UNCHECKED;
  switch (kind) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: PaintCheckBox(control, check); break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: PaintRadioButton(control, check == BST_CHECKED); break;
    case BS_GROUPBOX: PaintGroupBox(control); break;
    case BS_OWNERDRAW: break;
    // Kinds not listed above are drawn as push buttons too.
    default: PaintPushButton(control, kind == BS_DEFPUSHBUTTON); break;
  }
}

void ControlPainter::PaintPushButton(const Window& control, bool isDefault) {
  const RECT bounds = Bounds(control);
  Fill(bounds, Face());
  Frame(bounds, isDefault ? Ink() : Shadow());
  // A second frame one pixel further in gives the default button its thicker border.
  if (isDefault) Frame(RECT{1, 1, bounds.right - 1, bounds.bottom - 1}, Ink());
  // DrawTextW centres vertically only for single lines, so wrapped text starts at the top of the
  // box.
  const UINT lines = (control.style & BS_MULTILINE) != 0 ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
  PaintText(control, control.text, RECT{2, 1, bounds.right - 2, bounds.bottom - 1}, DT_CENTER | lines);
}

void ControlPainter::PaintCheckBox(const Window& control, UINT check) {
  // Centres the box vertically: in a control 21 high, top is (21 - 13) / 2 = 4 and the box covers
  // rows 4 to 16.
  const LONG top = (control.Height() - kBoxSize) / 2;
  const bool boxRight = (control.style & BS_LEFTTEXT) != 0;
  const LONG left = boxRight ? control.Width() - kBoxSize : 0;
  const RECT box{left, top, left + kBoxSize, top + kBoxSize};
  Fill(box, IsEnabled(control) ? Paper() : Face());
  Frame(box, Shadow());
  const COLORREF mark = IsEnabled(control) ? Ink() : GreyInk();
  if (check == BST_CHECKED) {
    // The two strokes meet at (5, 9) inside the box, a short one coming down from (3, 6) and a
    // longer one rising to (10, 3).
    Line({left + 3, top + 6}, {left + 5, top + 9}, mark, 2);
    Line({left + 5, top + 9}, {left + 10, top + 3}, mark, 2);
  } else if (check == BST_INDETERMINATE) {
    // Three pixels of margin on each side leave a 7 by 7 square in the 13 pixel box.
    Fill(RECT{left + 3, top + 3, left + kBoxSize - 3, top + kBoxSize - 3}, GreyInk());
  }
  // In a control 100 wide the text runs from 17 to 100, or from 0 to 83 when the box sits on the
  // right at 87.
  const RECT text = boxRight ? RECT{0, 0, left - kBoxGap, control.Height()}
                             : RECT{kBoxSize + kBoxGap, 0, control.Width(), control.Height()};
  const UINT lines = (control.style & BS_MULTILINE) != 0 ? DT_WORDBREAK | DT_VCENTER : DT_SINGLELINE | DT_VCENTER;
  PaintText(control, control.text, text, lines);
}

void ControlPainter::PaintRadioButton(const Window& control, bool checked) {
  const LONG top = (control.Height() - kBoxSize) / 2;
  // The saved state brings back the old pen and brush at RestoreDC, which has to come before the
  // deletions because a GDI object must not be deleted while selected.
  const int saved = SaveDC(dc_);
  HPEN pen = CreatePen(PS_SOLID, 1, Shadow());
  HBRUSH brush = CreateSolidBrush(IsEnabled(control) ? Paper() : Face());
  SelectObject(dc_, pen);
  SelectObject(dc_, brush);
  Ellipse(dc_, 0, top, kBoxSize, top + kBoxSize);
  HBRUSH dot = CreateSolidBrush(IsEnabled(control) ? Ink() : GreyInk());
  if (checked) {
    // Without a pen the dot is just its brush fill and gets no outline in the shadow colour.
    SelectObject(dc_, GetStockObject(NULL_PEN));
    SelectObject(dc_, dot);
    Ellipse(dc_, 4, top + 4, kBoxSize - 3, top + kBoxSize - 3);
  }
  RestoreDC(dc_, saved);
  DeleteObject(dot);
  DeleteObject(brush);
  DeleteObject(pen);
  const UINT lines = (control.style & BS_MULTILINE) != 0 ? DT_WORDBREAK | DT_VCENTER : DT_SINGLELINE | DT_VCENTER;
  PaintText(control, control.text, RECT{kBoxSize + kBoxGap, 0, control.Width(), control.Height()}, lines);
}

void ControlPainter::PaintGroupBox(const Window& control) {
  // DT_CALCRECT draws nothing and shrinks this rectangle to the text, so right becomes its width
  // and bottom its height. The measure holds for the font that Paint has selected.
  RECT measure{0, 0, control.Width(), control.Height()};
  DrawTextW(dc_, control.text.c_str(), static_cast<int>(control.text.size()), &measure,
            DT_SINGLELINE | DT_CALCRECT);
  const LONG textHeight = measure.bottom;
  // The top line runs through the middle of the caption: for text 16 high it lies at row 8.
  Frame(RECT{0, textHeight / 2, control.Width(), control.Height()}, Shadow());
  if (control.text.empty()) return;
  // Wipes the frame behind the caption with two pixels to spare on each side. Text 40 wide is
  // cleared from 6 to 50 and drawn from 8 to 48; a long caption is cut two pixels before the
  // control's right edge.
  const RECT label{6, 0, std::min<LONG>(control.Width() - 2, 6 + measure.right + 4), textHeight};
  Fill(label, Face());
  PaintText(control, control.text, RECT{8, 0, label.right, textHeight}, DT_SINGLELINE);
}

void ControlPainter::PaintStatic(const Window& control) {
  const RECT bounds = Bounds(control);
  const DWORD kind = control.style & SS_TYPEMASK;
  // Rectangles, frames, lines and picture kinds return from the switch, so only text kinds reach
  // the code below it.
  switch (kind) {
    case SS_BLACKRECT: Fill(bounds, Ink()); return;
    case SS_GRAYRECT: Fill(bounds, Shadow()); return;
    case SS_WHITERECT: Fill(bounds, Paper()); return;
    case SS_BLACKFRAME: Frame(bounds, Ink()); return;
    case SS_GRAYFRAME:
    case SS_ETCHEDFRAME: Frame(bounds, Shadow()); return;
    case SS_WHITEFRAME: Frame(bounds, Paper()); return;
    case SS_ETCHEDHORZ: Line({0, 0}, {bounds.right, 0}, Shadow()); return;
    case SS_ETCHEDVERT: Line({0, 0}, {0, bounds.bottom}, Shadow()); return;
    case SS_OWNERDRAW:
    case SS_ICON:  // statics hold no pictures here
    case SS_BITMAP: return;
    default: break;
  }
  if ((control.style & SS_SUNKEN) != 0 || (control.exStyle & WS_EX_STATICEDGE) != 0) Frame(bounds, Shadow());
  UINT format = kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
  // Simple and no-wrap statics stay on one line; the other text kinds wrap at the control's width.
  format |= kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP ? DT_SINGLELINE : DT_WORDBREAK;
  if ((control.style & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
  PaintText(control, control.text, bounds, format);
}

void ControlPainter::PaintEdit(const Window& control) {
  const RECT bounds = Bounds(control);
  // A read-only edit gets the grey face like a disabled one, but its text keeps the normal ink,
  // since PaintText looks only at the disabled style.
  const bool editable = IsEnabled(control) && (control.style & ES_READONLY) == 0;
  Fill(bounds, editable ? Paper() : Face());
  const bool framed = (control.style & WS_BORDER) != 0 || (control.exStyle & WS_EX_CLIENTEDGE) != 0;
  if (framed) Frame(bounds, Shadow());
  const LONG inset = framed ? kTextInset : 0;
  // A framed edit of 100 by 20 gets the text box 3, 1, 97, 19; without a frame the text starts at
  // the very edge.
  const RECT text{inset, framed ? 1 : 0, bounds.right - inset, bounds.bottom - 1};
  // Typed ampersands must show as they are and not turn into underlines.
  UINT format = DT_NOPREFIX;
  format |= (control.style & ES_CENTER) != 0 ? DT_CENTER : (control.style & ES_RIGHT) != 0 ? DT_RIGHT : DT_LEFT;
  format |= (control.style & ES_MULTILINE) != 0 ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
  PaintText(control, ShownEditText(control), text, format);
}

void ControlPainter::PaintComboBox(const Window& control) {
  // Only the selection field is painted, so the part of the window below it stays untouched.
  const RECT field{0, 0, control.Width(), FieldHeight(control)};
  const bool enabled = IsEnabled(control);
  Fill(field, enabled ? Paper() : Face());
  Frame(field, Shadow());
  const RECT button{field.right - kArrowWidth, 1, field.right - 1, field.bottom - 1};
  ArrowButton(button, kDown, enabled);
  // The field, its frame and the arrow are drawn even for an owner-drawn combo; only the content
  // is left to the owner.
  if (IsOwnerDrawn(control)) return;
  PaintText(control, ShownText(control), RECT{kTextInset, 0, button.left - 1, field.bottom},
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void ControlPainter::PaintListBox(const Window& control) {
  const RECT bounds = Bounds(control);
  Fill(bounds, IsEnabled(control) ? Paper() : Face());
  Frame(bounds, Shadow());
  const auto* list = StateOf<ListBoxControl>(control);
  const bool scrolls = (control.style & WS_VSCROLL) != 0;
  // Rows stop where the scroll bar begins, or one pixel short of the edge to spare the frame.
  const LONG right = scrolls ? bounds.right - kArrowWidth : bounds.right - 1;
  if (list != nullptr && !IsOwnerDrawn(control)) {
    for (int i = 0; i < list->items.Count(); ++i) {
      const LONG top = 1 + i * ListBoxControl::kItemHeight;
      // Ends at the first row that starts below the control. A row that is only partly inside is
      // still drawn and cut by the clip set in Paint.
      if (top >= bounds.bottom) break;
      const RECT row{1, top, right, top + ListBoxControl::kItemHeight};
      const bool selected = list->items.At(i).selected;
      if (selected) Fill(row, GetSysColor(COLOR_HIGHLIGHT));
      SetBkMode(dc_, TRANSPARENT);
      SetTextColor(dc_, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : IsEnabled(control) ? Ink() : GreyInk());
      RECT text{row.left + 2, row.top, row.right, row.bottom};
      const std::u16string& item = list->items.At(i).text;
      DrawTextW(dc_, item.c_str(), static_cast<int>(item.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  }
  if (scrolls) {
    const int count = list ? list->items.Count() : 0;
    // The thumb stands at 0 because rows are drawn from the first item. Ten items give the range 0
    // to 9; with none or one the range is empty and ScrollTrack draws no thumb.
    ScrollTrack(RECT{right, 1, bounds.right - 1, bounds.bottom - 1}, true, 0, std::max(count - 1, 0), 0,
                IsEnabled(control));
  }
}

void ControlPainter::PaintUpDown(const Window& control) {
  const RECT bounds = Bounds(control);
  const bool enabled = IsEnabled(control);
  if ((control.style & UDS_HORZ) != 0) {
    // With an odd size the second button takes the extra pixel: 17 splits into 8 and 9.
    const LONG middle = bounds.right / 2;
    ArrowButton(RECT{0, 0, middle, bounds.bottom}, kLeft, enabled);
    ArrowButton(RECT{middle, 0, bounds.right, bounds.bottom}, kRight, enabled);
  } else {
    const LONG middle = bounds.bottom / 2;
    ArrowButton(RECT{0, 0, bounds.right, middle}, kUp, enabled);
    ArrowButton(RECT{0, middle, bounds.right, bounds.bottom}, kDown, enabled);
  }
}

void ControlPainter::PaintScrollBar(const Window& control) {
  const auto* bar = StateOf<ScrollBarControl>(control);
  // Without state the bar is drawn as 0 to 100 with the thumb at the start.
  const int minimum = bar ? bar->minimum : 0;
  const int maximum = bar ? bar->maximum : 100;
  const int position = bar ? bar->position : 0;
  ScrollTrack(Bounds(control), (control.style & SBS_VERT) != 0, minimum, maximum, position, IsEnabled(control));
}

void ControlPainter::PaintTabControl(const Window& control) {
  std::vector<std::u16string> titles;
  // Matches no index, so without tab state no tab is drawn open.
  int current = -1;
  if (const auto* tabs = StateOf<TabControl>(control)) {
    for (int i = 0; i < tabs->tabs.Count(); ++i) titles.push_back(tabs->tabs.At(i).text);
    current = tabs->Current();
  }
  PaintTabs(titles, current, Bounds(control), kTabControlTabHeight);
}

void ControlPainter::PaintTabs(const std::vector<std::u16string>& titles, int current, const RECT& area,
                               LONG tabHeight) {
  SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
  // The body frame comes first because the tabs are painted over its top line.
  Frame(RECT{area.left, area.top + tabHeight, area.right, area.bottom}, Shadow());
  LONG left = area.left;
  for (size_t i = 0; i < titles.size(); ++i) {
    RECT measure{0, 0, area.right, tabHeight};
    DrawTextW(dc_, titles[i].c_str(), static_cast<int>(titles[i].size()), &measure, DT_SINGLELINE | DT_CALCRECT);
    const bool open = static_cast<int>(i) == current;
    // Closed tabs start two pixels lower, and each tab reaches one pixel into the body frame. With
    // a height of 20 at the origin, a first title 30 wide gives a tab from 0 to 42 that ends on
    // row 20, the frame's top line.
    const RECT tab{left, area.top + (open ? 0 : 2), left + measure.right + 2 * kTabPadding, area.top + tabHeight + 1};
    Fill(tab, Face());
    Frame(tab, Shadow());
    // The current tab opens into the body: no line under it.
    if (open) Fill(RECT{tab.left + 1, tab.bottom - 1, tab.right - 1, tab.bottom}, Face());
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, Ink());
    RECT text = tab;
    DrawTextW(dc_, titles[i].c_str(), static_cast<int>(titles[i].size()), &text, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    left = tab.right;
  }
}

// Draws the trough, then both arrows, then the thumb, along either axis. The thumb is as long as
// the bar is thick, whatever the range.
void ControlPainter::ScrollTrack(const RECT& box, bool vertical, int minimum, int maximum, int position,
                                 bool enabled) {
  Fill(box, GetSysColor(COLOR_3DLIGHT));
  const LONG length = vertical ? box.bottom - box.top : box.right - box.left;
  const LONG thickness = vertical ? box.right - box.left : box.bottom - box.top;
  // Arrows are square until the bar gets too short, then each takes half: a bar 17 thick and 30
  // long has arrows of 15.
  const LONG arrow = std::min(thickness, length / 2);
  if (vertical) {
    ArrowButton(RECT{box.left, box.top, box.right, box.top + arrow}, kUp, enabled);
    ArrowButton(RECT{box.left, box.bottom - arrow, box.right, box.bottom}, kDown, enabled);
  } else {
    ArrowButton(RECT{box.left, box.top, box.left + arrow, box.bottom}, kLeft, enabled);
    ArrowButton(RECT{box.right - arrow, box.top, box.right, box.bottom}, kRight, enabled);
  }
  // The distance the thumb can travel, with both arrows and the thumb itself taken off: 100 - 34 -
  // 17 = 49 for a bar 100 long and 17 thick.
  const LONG track = length - 2 * arrow - thickness;
  // An empty range must leave here, since the division below would otherwise be by zero.
  if (!enabled || maximum <= minimum || track <= 0) return;
  // With a travel of 49 and arrows of 17, position 50 of 0 to 100 gives 17 + 24 = 41, and position
  // 100 gives 66, where the thumb ends at 83 against the far arrow. The product is taken in 64
  // bits because travel times a large range may not fit a LONG.
  const LONG offset = arrow + static_cast<LONG>(static_cast<long long>(track) * (std::clamp(position, minimum, maximum) - minimum) /
                                                (maximum - minimum));
  const RECT thumb = vertical ? RECT{box.left, box.top + offset, box.right, box.top + offset + thickness}
                              : RECT{box.left + offset, box.top, box.left + offset + thickness, box.bottom};
  Fill(thumb, Face());
  Frame(thumb, Shadow());
}

void ControlPainter::ArrowButton(const RECT& box, int direction, bool enabled) {
  Fill(box, Face());
  Frame(box, Shadow());
  Arrow(box, direction, enabled);
}

void ControlPainter::Arrow(const RECT& box, int direction, bool enabled) {
  const LONG cx = (box.left + box.right) / 2;
  const LONG cy = (box.top + box.bottom) / 2;
  // A quarter of the shorter side, held between 1 and 4, so a 17 pixel button gets an arrow of 4
  // steps.
  const LONG size = std::max<LONG>(1, std::min<LONG>(std::min(box.right - box.left, box.bottom - box.top) / 4, 4));
  const COLORREF ink = enabled ? Ink() : GreyInk();
  // One line per step of the triangle, from its base (the widest) to its point.
  for (LONG step = 0; step < size; ++step) {
    const LONG half = size - 1 - step;
    // Shifts each line along the pointing axis: for size 4, up and left go from 2 to -1, down and
    // right from -2 to 1, so the base lies behind the centre and the point ahead of it.
    const LONG across = direction == kUp || direction == kLeft ? size / 2 - step : step - size / 2;
    if (direction == kUp || direction == kDown) {
      // LineTo leaves out its end point, hence the extra 1 that keeps both halves equal.
      Line({cx - half, cy + across}, {cx + half + 1, cy + across}, ink);
    } else {
      Line({cx + across, cy - half}, {cx + across, cy + half + 1}, ink);
    }
  }
}

void ControlPainter::Fill(const RECT& area, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc_, &area, brush);
  DeleteObject(brush);
}

// FrameRect draws a border one pixel wide just inside the rectangle, so frame and fill can share
// the same bounds.
void ControlPainter::Frame(const RECT& area, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc_, &area, brush);
  DeleteObject(brush);
}

void ControlPainter::Line(POINT from, POINT to, COLORREF color, int width) {
  HPEN pen = CreatePen(PS_SOLID, width, color);
  HGDIOBJ old = SelectObject(dc_, pen);
  MoveToEx(dc_, from.x, from.y, nullptr);
  LineTo(dc_, to.x, to.y);
  // The pen has to be out of the context before it can be deleted.
  SelectObject(dc_, old);
  DeleteObject(pen);
}

}  // namespace plat
