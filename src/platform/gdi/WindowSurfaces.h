#pragma once

#include <map>
#include <memory>

#include "platform/gdi/GdiBitmap.h"

namespace plat {

// The pixels of each window (an area of the world): what display contexts of the
// window (GetDC, the context of WM_DRAWITEM) draw into, kept between paints so that a
// test or a host tool can look at them. A window whose size changed gets a new white
// surface.
class WindowSurfaces {
 public:
  std::shared_ptr<GdiBitmap> Surface(HWND window, int width, int height);
  // The surface as last drawn; null when the window was never drawn into.
  std::shared_ptr<GdiBitmap> Find(HWND window) const;
  void Forget(HWND window) { surfaces_.erase(window); }

 private:
  std::map<HWND, std::shared_ptr<GdiBitmap>> surfaces_;
};

}  // namespace plat
