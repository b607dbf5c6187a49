#pragma once

#include <string>

#include "platform/gdi/GdiTypes.h"
#include "platform/windows/Window.h"

namespace plat {

class ControlPainter;
class PropertySheet;

// Pictures of windows as a person would see them on the screen: a dialog or property
// page with its visible controls, or a whole property sheet with its caption, tabs,
// current page and buttons. Standard controls are drawn by ControlPainter; owner-drawn
// controls and windows of the program's own classes get WM_PAINT, so that their owners
// draw them through WM_DRAWITEM into the window's pixels as on Windows, and those
// pixels are copied in. Drawing starts at the context's point (0, 0).
class WindowPicture {
 public:
  // The picture's size: the window's, or the sheet's around its current page.
  static SIZE SizeOf(HWND window);
  static SIZE SizeOf(const PropertySheet& sheet);

  // False when the window does not exist or the sheet is not open.
  [[nodiscard]] static bool Draw(HDC dc, HWND window);
  [[nodiscard]] static bool Draw(HDC dc, const PropertySheet& sheet);

  // Draws into a new picture and writes it as a PNG file at a host path; false with the
  // reason in `problem`.
  [[nodiscard]] static bool Save(HWND window, const std::string& path, std::string& problem);
  [[nodiscard]] static bool Save(const PropertySheet& sheet, const std::string& path, std::string& problem);

 private:
  static void DrawTree(HDC dc, ControlPainter& painter, const Window& window, POINT origin);
  static void DrawOwnerPixels(HDC dc, const Window& window, POINT origin);
  static void DrawTabs(HDC dc, ControlPainter& painter, const PropertySheet& sheet, const RECT& strip);
  static void DrawButtons(ControlPainter& painter, HDC dc, const RECT& row);
};

}  // namespace plat
