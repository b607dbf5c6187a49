/*
 * Drives a dialog's combo box through window messages, addressing it by dialog and control id on
 * each call. Items can carry a number as well as text, and a selection can be made or read back by
 * either. The list functions fetch items one at a time through ItemText, while Text and
 * SetTextIfChanged work on the control's own window text. Narrow strings are converted at the
 * edges, since the control is handled in wide characters.
 */
#include "ui/wrappers/GComboBox.h"

#include <algorithm>
#include <vector>

#include "model/values/TextConversion.h"
#include "platform/gdi/Gdi32.h"
#include "platform/gdi/WindowDc.h"
#include "platform/windows/User32.h"

LRESULT GComboBox::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
  return SendDlgItemMessageW(dialog_, id_, message, wParam, lParam);
}

// Results are narrowed to 16 bits here and below; CB_ERR is -1 and keeps its value.
int16_t GComboBox::ResetContent() { return static_cast<int16_t>(Send(CB_RESETCONTENT)); }
int16_t GComboBox::GetCurSel() const { return static_cast<int16_t>(Send(CB_GETCURSEL)); }
int16_t GComboBox::SetCurSel(int16_t index) { return static_cast<int16_t>(Send(CB_SETCURSEL, index)); }
int16_t GComboBox::LimitText(int16_t count) { return static_cast<int16_t>(Send(CB_LIMITTEXT, count)); }
int32_t GComboBox::GetItemData(int16_t index) const { return static_cast<int32_t>(Send(CB_GETITEMDATA, index)); }
int16_t GComboBox::SetItemData(int16_t index, int32_t data) {
  return static_cast<int16_t>(Send(CB_SETITEMDATA, index, data));
}
int16_t GComboBox::GetCount() const { return static_cast<int16_t>(Send(CB_GETCOUNT)); }

int16_t GComboBox::AddString(const OLWString& text) {
  return static_cast<int16_t>(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.Data())));
}

int16_t GComboBox::AddItem(const OLWString& text, int32_t data) {
  const int16_t index = AddString(text);
  // The data goes to the index the control reported, because a sorted list may insert the string
  // anywhere.
  if (index != CB_ERR) (void)SetItemData(index, data);
  return index;
}

void GComboBox::SetTextIfChanged(const OLWString& text) {
  HWND control = GetDlgItem(dialog_, id_);
  const int length = GetWindowTextLengthW(control);
  // One extra element holds the terminator, and the zero fill makes a failed read compare as empty
  // text.
  std::vector<char16_t> current(static_cast<size_t>(std::max(length, 0)) + 1);
  (void)GetWindowTextW(control, current.data(), static_cast<int>(current.size()));
  if (!(text == current.data())) SetWindowTextW(control, text.Data());
}

int16_t GComboBox::SelectByData(int32_t data) {
  const int16_t count = GetCount();
  for (int16_t i = 0; i < count; ++i) {
    // When several items carry the same number, the first one is selected.
    if (GetItemData(i) == data) return SetCurSel(i);
  }
  return CB_ERR;
}

bool GComboBox::ItemText(int16_t index, OLWString& out) const {
  // The length excludes the terminator, hence the extra element below. On failure out is left
  // untouched.
  const LRESULT length = Send(CB_GETLBTEXTLEN, index);
  if (length == CB_ERR) return false;
  std::vector<char16_t> text(static_cast<size_t>(length) + 1);
  if (Send(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data())) == CB_ERR) return false;
  out = OLWString(text.data(), static_cast<uint32_t>(length));
  return true;
}

// The search walks the items the control counts, so that it ends at once on a control
// with no items, or none yet (a page still being built answers 0 to every message).
int16_t GComboBox::SelectByText(const OLCString& text) {
  OLWString wanted;
  (void)NarrowToWide(text, wanted);
  OLWString item;
  const int16_t count = GetCount();
  for (int16_t i = 0; i < count && ItemText(i, item); ++i) {
    // The whole text must match, unlike CB_SELECTSTRING, which accepts an item that merely begins
    // with it.
    if (item == wanted) return SetCurSel(i);
  }
  return CB_ERR;
}

int32_t GComboBox::SelectedData() const {
  const int16_t selected = GetCurSel();
  // An item whose data is -1 looks the same to the caller as no selection.
  return selected == CB_ERR ? -1 : GetItemData(selected);
}

// Reads the selected list item and answers 1 even when its text is empty, whereas GetText reads
// the window text and answers 0 for an empty result.
int GComboBox::SelectedText(OLCString& out) const {
  OLWString text;
  const int16_t selected = GetCurSel();
  if (selected == CB_ERR || !ItemText(selected, text)) return 0;
  (void)WideToNarrow(text, out);
  return 1;
}

int GComboBox::GetText(OLCString& out) const {
  (void)WideToNarrow(Text(), out);
  return out.IsEmpty() ? 0 : 1;
}

OLWString GComboBox::Text() const {
  HWND control = GetDlgItem(dialog_, id_);
  const int length = GetWindowTextLengthW(control);
  if (length <= 0) return OLWString();
  std::vector<char16_t> text(static_cast<size_t>(length) + 1);
  const int read = GetWindowTextW(control, text.data(), length + 1);
  // The reported length can exceed the real one, so the string is built from the count actually
  // copied.
  return OLWString(text.data(), static_cast<uint32_t>(std::max(read, 0)));
}

// Without items the requested width is 0; the system still keeps the list at least as wide as the
// combo box.
void GComboBox::FitDropDownWidth() {
  HWND control = GetDlgItem(dialog_, id_);
  HDC dc = GetDC(control);
  if (dc == nullptr) return;
  LONG widest = 0;
  OLWString item;
  const int16_t count = GetCount();
  for (int16_t i = 0; i < count && ItemText(i, item); ++i) {
    SIZE extent{};
    if (GetTextExtentPoint32W(dc, item.Data(), static_cast<int>(item.Length()), &extent)) {
      widest = std::max(widest, extent.cx);
    }
  }
  ReleaseDC(control, dc);
  (void)Send(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest));
}
