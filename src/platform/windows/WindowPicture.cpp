/*
 * Draws a window tree or an open property sheet into a device context, or into a new bitmap saved
 * as PNG. Saving measures the subject first and then runs the matching Draw on a bitmap of that
 * size. DrawTree moves the viewport origin so that a window paints from its own (0, 0);
 * owner-drawn and unknown controls are sent WM_PAINT and their pixels copied, so drawing runs
 * window procedures. A sheet's caption, tabs and buttons are made up around the current page.
 */
#include "platform/windows/WindowPicture.h"

#include <array>
#include <vector>

#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GdiAccess.h"
#include "platform/gdi/PngFile.h"
#include "platform/gdi/WindowSurfaces.h"
#include "platform/windows/ControlPainter.h"
#include "platform/windows/DialogManager.h"
#include "platform/windows/PropertySheet.h"
#include "platform/windows/WindowManager.h"

namespace plat {

namespace {

// The property sheet around its page, in pixels.
constexpr LONG kMargin = 6;
constexpr LONG kCaptionHeight = 20;
constexpr LONG kTabHeight = 20;
constexpr LONG kPageInset = 4;
constexpr LONG kButtonWidth = 75;
constexpr LONG kButtonHeight = 23;
// In order from left to right; DrawButtons gives the first one the default style.
constexpr std::array<const char16_t*, 3> kSheetButtons{u"OK", u"Cancel", u"&Apply"};

SIZE PageSizeOf(const PropertySheet& sheet) {
  auto page = Current<WindowManager>().Find(sheet.Page(sheet.Current()));
  return page ? SIZE{page->Width(), page->Height()} : SIZE{0, 0};
}

// The bordered area below the tabs, with the inset on all four sides of the page. A page of 200 by
// 100 gives left 6, top 46, right 214 and bottom 154.
RECT PageAreaOf(const PropertySheet& sheet) {
  const SIZE page = PageSizeOf(sheet);
  const LONG top = kCaptionHeight + kMargin + kTabHeight;
  return RECT{kMargin, top, kMargin + page.cx + 2 * kPageInset, top + page.cy + 2 * kPageInset};
}

// A window that is drawn only for the picture: a sheet's tab or button.
Window PictureOnly(const char16_t* className, std::u16string text, DWORD style, const RECT& rect) {
  Window window;
  window.className = className;
  window.text = std::move(text);
  window.style = WS_CHILD | WS_VISIBLE | style;
  window.rect = rect;
  return window;
}

// The bitmap selected into the context, or null when the context is unknown or has no surface.
std::shared_ptr<GdiBitmap> SurfaceOf(HDC dc) {
  auto context = gdi::Objects().Lookup<DeviceContext>(dc);
  return context && context->Surface() != nullptr ? context->State().bitmap.object : nullptr;
}

// Draws into a new 32-bit picture of `size` and writes it out.
template <class Drawing>
bool SavePicture(SIZE size, const Drawing& draw, const std::string& path, std::string& problem) {
  // A missing window or a closed sheet measures 0 by 0 and ends here. The later message is for a
  // drawing that refuses, such as an open sheet whose current page has no window.
  if (size.cx <= 0 || size.cy <= 0) {
    problem = "nothing to draw";
    return false;
  }
  auto bitmap = std::make_shared<GdiBitmap>(size.cx, size.cy, 32);
  HBITMAP handle = gdi::Adopt<HBITMAP>(bitmap);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, handle);
  const bool drawn = draw(dc);
  // The old bitmap goes back first, since GDI does not delete one that is still selected. Cleanup
  // comes before the check of the result, so a failed drawing releases its objects too; the shared
  // pointer keeps the pixels for saving.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(handle);
  if (!drawn) {
    problem = "no such window or open sheet";
    return false;
  }
  return PngFile::Save(*bitmap, path, problem);
}

}  // namespace

SIZE WindowPicture::SizeOf(HWND handle) {
  auto window = Current<WindowManager>().Find(handle);
  return window ? SIZE{window->Width(), window->Height()} : SIZE{0, 0};
}

// For a page of 200 by 100 the sheet is 220 by 189: 214 + 6 across, and 154 + 6 + 23 + 6 down.
SIZE WindowPicture::SizeOf(const PropertySheet& sheet) {
  if (!sheet.IsOpen()) return SIZE{0, 0};
  const RECT page = PageAreaOf(sheet);
  return SIZE{page.right + kMargin, page.bottom + kMargin + kButtonHeight + kMargin};
}

// The window lands at (0, 0) whatever its own position, and its own visibility is not asked.
// DrawTree sets absolute viewport origins, replacing one the caller had; the saved state brings it
// back.
bool WindowPicture::Draw(HDC dc, HWND handle) {
  auto window = Current<WindowManager>().Find(handle);
  if (!window) return false;
  ControlPainter painter(dc);
  const int saved = SaveDC(dc);
  DrawTree(dc, painter, *window, POINT{0, 0});
  RestoreDC(dc, saved);
  return true;
}

bool WindowPicture::Draw(HDC dc, const PropertySheet& sheet) {
  auto page = Current<WindowManager>().Find(sheet.Page(sheet.Current()));
  if (!sheet.IsOpen() || !page) return false;
  const SIZE size = SizeOf(sheet);
  ControlPainter painter(dc);
  const int saved = SaveDC(dc);
  // The face covers the whole picture, so it has to come before the other parts.
  painter.PaintFace(RECT{0, 0, size.cx, size.cy});
  const RECT caption{0, 0, size.cx, kCaptionHeight};
  HBRUSH bar = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
  FillRect(dc, &caption, bar);
  DeleteObject(bar);
  auto frame = Current<WindowManager>().Find(sheet.Window());
  const std::u16string title = frame ? frame->text : std::u16string();
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  RECT titleBox{kMargin, 0, size.cx - kMargin, kCaptionHeight};
  DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &titleBox, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  const RECT pageArea = PageAreaOf(sheet);
  // With a page of 200 by 100 the tabs take y 26 to 46, the page starts at (10, 50) and the
  // buttons take y 160 to 183.
  DrawTabs(dc, painter, sheet, RECT{kMargin, pageArea.top - kTabHeight, pageArea.right, pageArea.top});
  DrawTree(dc, painter, *page, POINT{pageArea.left + kPageInset, pageArea.top + kPageInset});
  DrawButtons(painter, dc, RECT{kMargin, pageArea.bottom + kMargin, pageArea.right, pageArea.bottom + kMargin + kButtonHeight});
  RestoreDC(dc, saved);
  return true;
}

bool WindowPicture::Save(HWND window, const std::string& path, std::string& problem) {
  return SavePicture(SizeOf(window), [window](HDC dc) { return Draw(dc, window); }, path, problem);
}

bool WindowPicture::Save(const PropertySheet& sheet, const std::string& path, std::string& problem) {
  return SavePicture(SizeOf(sheet), [&sheet](HDC dc) { return Draw(dc, sheet); }, path, problem);
}

// `origin` is the window's corner in the picture. Children follow their parent in creation order,
// so later ones cover earlier ones; a hidden child is skipped with its whole subtree.
void WindowPicture::DrawTree(HDC dc, ControlPainter& painter, const Window& window, POINT origin) {
  SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  // An exact comparison is enough, because a created window carries the spelling its class was
  // registered with.
  if (window.className == kDialogClassName) {
    painter.PaintFace(RECT{0, 0, window.Width(), window.Height()});
  } else {
    const bool standard = painter.Paint(window);
    // An owner-drawn control that the painter handled gets its owner's pixels on top.
    if (!standard || ControlPainter::IsOwnerDrawn(window)) DrawOwnerPixels(dc, window, origin);
  }
  for (HWND child : window.children) {
    auto control = Current<WindowManager>().Find(child);
    if (!control || (control->style & WS_VISIBLE) == 0) continue;
    DrawTree(dc, painter, *control, POINT{origin.x + control->rect.left, origin.y + control->rect.top});
  }
  // The children moved the origin, so it is set back to this window's.
  SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
}

// The procedure paints into the window's own surface, not into `dc`. The pixels are then copied
// directly, past the viewport, which is why `origin` is added by hand.
void WindowPicture::DrawOwnerPixels(HDC dc, const Window& window, POINT origin) {
  auto target = SurfaceOf(dc);
  if (!target) return;
  // The owner draws over the face, as over a dialog's background.
  const bool isCombo = window.className == u"ComboBox";
  auto surface = Current<WindowSurfaces>().Surface(window.handle, window.Width(), window.Height());
  // Wipes what an earlier painting left on the surface, so that it does not show in the picture.
  const Pixel face = PixelOf(GetSysColor(COLOR_BTNFACE));
  for (int y = 0; y < surface->Height(); ++y) {
    for (int x = 0; x < surface->Width(); ++x) surface->Set(x, y, face);
  }
  Current<WindowManager>().Send(window.handle, WM_PAINT, 0, 0);
  // A combo box's owner draws the selection field, inside the frame and left of the arrow.
  const RECT area = isCombo ? RECT{1, 1, window.Width() - 18, ControlPainter::FieldHeight(window) - 1}
                            : RECT{0, 0, window.Width(), window.Height()};
  // A combo box 100 pixels wide has columns 1 to 81 copied, leaving the painter's frame and arrow
  // intact. Points outside either bitmap are skipped.
  for (LONG y = area.top; y < area.bottom; ++y) {
    for (LONG x = area.left; x < area.right; ++x) {
      const int tx = origin.x + x;
      const int ty = origin.y + y;
      if (surface->Contains(x, y) && target->Contains(tx, ty)) target->Set(tx, ty, surface->Get(x, y));
    }
  }
}

// The area reaches down to the bottom of the page area, so the tab body frames the page: with a
// sheet height of 189 that is 189 - 12 - 23 = 154.
void WindowPicture::DrawTabs(HDC dc, ControlPainter& painter, const PropertySheet& sheet, const RECT& strip) {
  SetViewportOrgEx(dc, 0, 0, nullptr);
  std::vector<std::u16string> titles;
  for (int i = 0; i < sheet.PageCount(); ++i) titles.push_back(sheet.PageTitle(i));
  const RECT area{strip.left, strip.top, strip.right, SizeOf(sheet).cy - 2 * kMargin - kButtonHeight};
  painter.PaintTabs(titles, sheet.Current(), area, kTabHeight);
}

// Places the buttons from the right edge leftwards. With a right edge of 314, Apply spans 239 to
// 314, Cancel 158 to 233 and OK 77 to 152.
void WindowPicture::DrawButtons(ControlPainter& painter, HDC dc, const RECT& row) {
  LONG right = row.right;
  for (auto it = kSheetButtons.rbegin(); it != kSheetButtons.rend(); ++it) {
    const RECT place{right - kButtonWidth, row.top, right, row.bottom};
    const DWORD style = *it == kSheetButtons.front() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // This window has no handle and is unknown to the window manager, so it goes straight to the
    // painter and not through DrawTree.
    Window button = PictureOnly(u"Button", *it, style, place);
    SetViewportOrgEx(dc, place.left, place.top, nullptr);
    painter.Paint(button);
    right = place.left - kMargin;
  }
  SetViewportOrgEx(dc, 0, 0, nullptr);
}

}  // namespace plat
