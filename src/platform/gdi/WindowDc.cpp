/*
 * Hands out display contexts that draw into a window's kept surface, takes them back, and saves
 * such a surface as a picture. The surface belongs to WindowSurfaces and is shared with the
 * context, so the pixels outlive ReleaseDC and SaveWindowPng can still find them.
 */
#include "platform/gdi/WindowDc.h"

#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GdiAccess.h"
#include "platform/gdi/PngFile.h"
#include "platform/gdi/WindowSurfaces.h"
#include "platform/windows/User32.h"

using namespace plat;

HDC GetDC(HWND window) {
  if (window == nullptr) return CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  RECT client{};
  if (!GetClientRect(window, &client)) return nullptr;
  DcState state = gdi::InitialDcState(false);
  // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
  state.bitmap.object = Current<WindowSurfaces>().Surface(window, client.right, client.bottom);
  return gdi::Adopt<HDC>(std::make_shared<DeviceContext>(DeviceContext::Kind::Display, std::move(state)));
}

int ReleaseDC(HWND, HDC dc) {
  auto context = gdi::Objects().Lookup<DeviceContext>(dc);
  if (!context || context->DcKind() != DeviceContext::Kind::Display) return 0;
  gdi::Objects().Remove(dc);
  return 1;
}

namespace plat {

bool SaveWindowPng(HWND window, const std::string& path, std::string& problem) {
  auto surface = Current<WindowSurfaces>().Find(window);
  if (!surface) {
    problem = "nothing was drawn into the window";
    return false;
  }
  return PngFile::Save(*surface, path, problem);
}

}  // namespace plat
