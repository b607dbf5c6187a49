#pragma once

#include <cstdint>

#include "ol/strings/OLCString.h"
#include "ol/strings/OLWString.h"
#include "platform/windows/WindowTypes.h"

// A drop-down list of a dialog, by dialog and control id. Indices and results are the
// control's own (CB_ERR, -1, passed on unchanged); text reads that fail answer 0.
class GComboBox {
 public:
  void Attach(HWND dialog, uint16_t controlId) {
    dialog_ = dialog;
    id_ = controlId;
  }
  int16_t ResetContent();
  int16_t GetCurSel() const;
  int16_t SetCurSel(int16_t index);
  int16_t LimitText(int16_t count);
  int32_t GetItemData(int16_t index) const;
  int16_t SetItemData(int16_t index, int32_t data);
  int16_t GetCount() const;
  int16_t AddString(const OLWString& text);
  // AddString, then the item data when the add did not fail; the index or CB_ERR.
  int16_t AddItem(const OLWString& text, int32_t data);
  // Sets the control's text only when it differs, so no needless notification follows.
  void SetTextIfChanged(const OLWString& text);
  // Selects the first item whose data equals `data`; the index, or -1.
  int16_t SelectByData(int32_t data);
  // Selects the first item whose text equals `text` (widened) among the items the control
  // counts, stopping at the first item that cannot be read; the index, or -1 (at once when
  // the control has no items).
  int16_t SelectByText(const OLCString& text);
  // The data of the selected item, -1 when none is selected.
  int32_t SelectedData() const;
  int SelectedText(OLCString& out) const;
  // The control's own text; 0 and empty when it is empty (or the code page holds none of it).
  int GetText(OLCString& out) const;
  // The control's own text as typed.
  OLWString Text() const;
  // Widens the drop-down to the widest item text.
  void FitDropDownWidth();

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  bool ItemText(int16_t index, OLWString& out) const;

  HWND dialog_ = nullptr;
  uint16_t id_ = 0;
};
