#pragma once

#include <cstdint>
#include <vector>

#include "ol/strings/OLWString.h"
#include "platform/windows/WindowTypes.h"

// A multiple-selection list box: the selection is read once (UpdateSelection) and then
// walked by position.
class GMultiSelectList {
 public:
  void Attach(HWND dialog, uint16_t controlId) {
    dialog_ = dialog;
    id_ = controlId;
  }
  // Reads the selected indices; their count.
  int16_t UpdateSelection();
  // The index of the i-th selected item of the last update; -1 past the end.
  int16_t SelectedIndex(int16_t i) const;
  int ItemText(int16_t index, OLWString& out) const;

 private:
  HWND dialog_ = nullptr;
  uint16_t id_ = 0;
  std::vector<int32_t> selected_;
};
