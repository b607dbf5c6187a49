#pragma once

#include <cstdint>

#include "ol/strings/OLWString.h"
#include "platform/windows/WindowTypes.h"

// A single-selection list box of a dialog, by dialog and control id. Indices and results
// are the control's own (LB_ERR, -1, passed on unchanged); text reads that fail answer 0.
class GListBox {
 public:
  void Attach(HWND dialog, uint16_t controlId) {
    dialog_ = dialog;
    id_ = controlId;
  }
  int16_t ResetContent();
  int16_t DeleteString(int16_t index);
  void SetHorizontalExtent(int16_t pixels);
  int16_t GetCurSel() const;
  int16_t SetCurSel(int16_t index);
  int32_t GetItemData(int16_t index) const;
  int16_t SetItemData(int16_t index, int32_t data);
  int16_t GetCount() const;
  int16_t AddString(const OLWString& text);
  int16_t AddItem(const OLWString& text, int16_t data);
  // Deletes the first item whose text equals `text`; the remaining count, or -1.
  int16_t DeleteByText(const OLWString& text);
  // Selects the first item whose text equals `text`; the index, or -1.
  int16_t SelectByText(const OLWString& text);
  int GetSelectedText(OLWString& out) const;

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  int16_t IndexOfText(const OLWString& text) const;

  HWND dialog_ = nullptr;
  uint16_t id_ = 0;
};
