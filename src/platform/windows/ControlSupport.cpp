/*
 * Helpers that look windows up by handle for messages and repaint marks, and that carry text to
 * and from callers' buffers.
 */
#include "platform/windows/ControlSupport.h"

#include <algorithm>

#include "platform/gdi/WindowDc.h"

namespace plat {

void SendCommandToParent(HWND control, WORD code) {
  auto& windows = Current<WindowManager>();
  auto window = windows.Find(control);
  if (!window || window->parent == nullptr) return;
  // The id goes in the low word and the code in the high word: id 5 with code 1 gives 0x00010005.
  windows.Send(window->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(window->id), code),
               reinterpret_cast<LPARAM>(control));
}

void SendOwnerDraw(HWND owner, DRAWITEMSTRUCT& item) {
  // Valid only until the send returns, when it is released.
  item.hDC = GetDC(item.hwndItem);
  Current<WindowManager>().Send(owner, WM_DRAWITEM, static_cast<WPARAM>(item.CtlID),
                                reinterpret_cast<LPARAM>(&item));
  ReleaseDC(item.hwndItem, item.hDC);
}

void Invalidate(HWND handle) {
  if (auto window = Current<WindowManager>().Find(handle)) window->needsPaint = true;
}

LRESULT CopyTextOut(const std::u16string& text, LPWSTR buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  // Keeps one place for the terminator: "hello" into a buffer of 4 becomes "hel" and answers 3.
  const size_t count = std::min(text.size(), size - 1);
  std::copy_n(text.data(), count, buffer);
  buffer[count] = u'\0';
  return static_cast<LRESULT>(count);
}

std::u16string TextIn(LPARAM text) {
  const auto* chars = reinterpret_cast<const char16_t*>(text);
  return chars == nullptr ? std::u16string() : std::u16string(chars);
}

}  // namespace plat
