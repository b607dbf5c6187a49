#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/ControlState.h"
#include "platform/windows/WindowTypes.h"

namespace plat {

// What a dialog window keeps besides its window: how it ends and where it came from.
struct DialogState {
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  // The default push button's id (DM_SETDEFID): the template's default push button, else IDOK.
  int defaultId = 1;
  // The resource name it was created from: an ordinal, a name, or neither for a
  // template given as bytes.
  std::optional<WORD> templateOrdinal;
  std::u16string templateName;
  std::u16string fontFace;
  WORD fontPointSize = 0;
};

// One window of the retained tree. The window manager owns every window; code outside
// the platform reaches it only through its HWND. Coordinates are pixels relative to the
// parent's client area (the screen for top-level windows); a window has no frame, so
// its client area is its whole rectangle.
struct Window {
  HWND handle = nullptr;
  std::u16string className;
  WNDPROC proc = nullptr;
  HWND parent = nullptr;
  HWND owner = nullptr;
  std::vector<HWND> children;  // in creation (tab) order
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  std::u16string text;
  RECT rect{};
  HFONT font = nullptr;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<uint8_t> extra;  // the class's window extra bytes
  bool needsPaint = false;
  std::unique_ptr<ControlState> control;
  std::unique_ptr<DialogState> dialog;

  bool IsChild() const { return (style & WS_CHILD) != 0; }
  LONG Width() const { return rect.right - rect.left; }
  LONG Height() const { return rect.bottom - rect.top; }
};

}  // namespace plat
