/*
 * Keeps one 32-bit bitmap for each window under shared ownership, so a context that still holds
 * the bitmap from before a size change can go on drawing into it, though Find no longer answers
 * it.
 */
#include "platform/gdi/WindowSurfaces.h"

#include <algorithm>

namespace plat {

std::shared_ptr<GdiBitmap> WindowSurfaces::Surface(HWND window, int width, int height) {
  // An empty client area still gets a bitmap of one pixel.
  width = std::max(width, 1);
  height = std::max(height, 1);
  auto& surface = surfaces_[window];
  if (!surface || surface->Width() != width || surface->Height() != height) {
    surface = std::make_shared<GdiBitmap>(width, height, 32);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) surface->Set(x, y, kWhitePixel);
    }
  }
  return surface;
}

std::shared_ptr<GdiBitmap> WindowSurfaces::Find(HWND window) const {
  auto it = surfaces_.find(window);
  return it == surfaces_.end() ? nullptr : it->second;
}

}  // namespace plat
