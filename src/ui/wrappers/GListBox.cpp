/*
 * Wraps the messages of one list box, sent through Send to the control named by dialog and id.
 * Results are cut to 16 bits, item data to 32, and LB_ERR stays -1 in both. Deleting and selecting
 * by text share IndexOfText, and item text is read through ui::ListItemText.
 */
#include "ui/wrappers/GListBox.h"

#include "platform/windows/User32.h"
#include "ui/wrappers/ListItemText.h"

LRESULT GListBox::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
  return SendDlgItemMessageW(dialog_, id_, message, wParam, lParam);
}

int16_t GListBox::ResetContent() { return static_cast<int16_t>(Send(LB_RESETCONTENT)); }
int16_t GListBox::DeleteString(int16_t index) { return static_cast<int16_t>(Send(LB_DELETESTRING, index)); }
void GListBox::SetHorizontalExtent(int16_t pixels) { (void)Send(LB_SETHORIZONTALEXTENT, pixels); }
int16_t GListBox::GetCurSel() const { return static_cast<int16_t>(Send(LB_GETCURSEL)); }
int16_t GListBox::SetCurSel(int16_t index) { return static_cast<int16_t>(Send(LB_SETCURSEL, index)); }
int32_t GListBox::GetItemData(int16_t index) const { return static_cast<int32_t>(Send(LB_GETITEMDATA, index)); }
int16_t GListBox::SetItemData(int16_t index, int32_t data) {
  return static_cast<int16_t>(Send(LB_SETITEMDATA, index, data));
}
int16_t GListBox::GetCount() const { return static_cast<int16_t>(Send(LB_GETCOUNT)); }

int16_t GListBox::AddString(const OLWString& text) {
  return static_cast<int16_t>(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.Data())));
}

int16_t GListBox::AddItem(const OLWString& text, int16_t data) {
  const int16_t index = AddString(text);
  // The data goes in by the index the control reported, since a sorted list box may not put the
  // new string at the end.
  if (index != LB_ERR) (void)SetItemData(index, data);
  return index;
}

// Compares whole strings read back from the control, and the first match wins; an unreadable item
// ends the search, so later items are not looked at.
int16_t GListBox::IndexOfText(const OLWString& text) const {
  OLWString item;
  const int16_t count = GetCount();
  for (int16_t i = 0; i < count && ui::ListItemText(dialog_, id_, i, item); ++i) {
    if (item == text) return i;
  }
  return LB_ERR;
}

int16_t GListBox::DeleteByText(const OLWString& text) {
  const int16_t index = IndexOfText(text);
  return index == LB_ERR ? static_cast<int16_t>(LB_ERR) : DeleteString(index);
}

int16_t GListBox::SelectByText(const OLWString& text) {
  const int16_t index = IndexOfText(text);
  return index == LB_ERR ? static_cast<int16_t>(LB_ERR) : SetCurSel(index);
}

int GListBox::GetSelectedText(OLWString& out) const {
  // With no selection the text is not asked for, and out stays as it was.
  const int16_t selected = GetCurSel();
  return selected != LB_ERR && ui::ListItemText(dialog_, id_, selected, out) ? 1 : 0;
}
