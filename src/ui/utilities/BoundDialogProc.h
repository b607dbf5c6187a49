#pragma once
// The dialog procedure of a standalone dialog object: the object comes in with
// WM_INITDIALOG, stays in the dialog's DWLP_USER slot until WM_DESTROY, and receives
// every message through its own DialogProc. Messages before WM_INITDIALOG (the object
// is not known yet) and after WM_DESTROY go nowhere.

#include "platform/windows/User32.h"
#include "platform/windows/WindowTypes.h"

// T declares this function a friend and has `HWND window_` and a DialogProc.
template <class T>
INT_PTR BoundDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    if (auto* object = reinterpret_cast<T*>(lParam)) object->window_ = dialog;
  }
  auto* object = reinterpret_cast<T*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (object == nullptr) return 0;
  const INT_PTR result = object->DialogProc(dialog, message, wParam, lParam);
  if (message == WM_DESTROY) {
    SetWindowLongPtrW(dialog, DWLP_USER, 0);
    object->window_ = nullptr;
  }
  return result;
}
