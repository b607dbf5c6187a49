/*
 * Loads bitmaps from the resource module, selects them into memory contexts and copies them to a
 * control or a given context. The two drawing entry points load and select the bitmap, then pass
 * its context on; the face and transparent modes compose their picture off screen and copy it over
 * in one step. Bitmaps and contexts are held by owners that free them on every return path, and a
 * step that cannot get its bitmap or context draws nothing.
 */
#include "ui/utilities/ControlBitmaps.h"

#include <memory>
#include <type_traits>

#include "platform/gdi/Gdi32.h"
#include "platform/gdi/WindowDc.h"
#include "platform/resources/ResourceBitmaps.h"
#include "platform/windows/User32.h"
#include "ui/utilities/ResourceModule.h"

namespace {

// The mask colour of a bitmap without its own mask: a colour the artwork does not use.
constexpr COLORREF kMaskColour = 0x008080;

struct BitmapDeleter {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using OwnedBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter>;

// A memory context with a bitmap selected, put back and deleted at the end.
class MemoryCanvas {
 public:
  MemoryCanvas(HDC like, HBITMAP bitmap)
      : dc_(CreateCompatibleDC(like)), old_(dc_ != nullptr ? SelectObject(dc_, bitmap) : nullptr) {}
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;
  // The bitmap must leave the context before it can be deleted, so a canvas is declared after the
  // bitmap's owner and is destroyed before it.
  ~MemoryCanvas() {
    if (dc_ == nullptr) return;
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  [[nodiscard]] HDC Dc() const { return dc_; }
  // Selecting a null bitmap fails and leaves old_ null, so this also catches a bitmap that could
  // not be created.
  [[nodiscard]] bool Ready() const { return dc_ != nullptr && old_ != nullptr; }

 private:
  // Stays ahead of old_, whose initialiser already selects into this context.
  HDC dc_;
  HGDIOBJ old_;
};

class ControlDc {
 public:
  explicit ControlDc(HWND control) : control_(control), dc_(GetDC(control)) {}
  ControlDc(const ControlDc&) = delete;
  ControlDc& operator=(const ControlDc&) = delete;
  ~ControlDc() {
    if (dc_ != nullptr) ReleaseDC(control_, dc_);
  }
  [[nodiscard]] HDC Dc() const { return dc_; }

 private:
  HWND control_;
  HDC dc_;
};

OwnedBitmap LoadResourceBitmap(UINT id) {
  if (id == 0 || GetResourceModule() == nullptr) return nullptr;
  return OwnedBitmap(LoadBitmapW(GetResourceModule(), MAKEINTRESOURCEW(id)));
}

SIZE SizeOf(HBITMAP bitmap) {
  BITMAP info{};
  if (GetObjectW(bitmap, sizeof info, &info) != sizeof info) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

// Offsets within the client area, in the 16-bit arithmetic the placement always used.
POINT Placement(const RECT& client, SIZE bitmap, int alignment) {
  // A bitmap larger than the room gets a negative offset and loses both edges alike: room 20 and
  // size 50 give -15. With room 100 and size 33 the result is 33, the odd pixel falling on the far
  // side.
  const auto half = [](LONG room, LONG size) { return static_cast<LONG>(static_cast<int16_t>((room - size) / 2)); };
  const LONG x = half(client.right - client.left, bitmap.cx);
  const LONG y = half(client.bottom - client.top, bitmap.cy);
  switch (alignment) {
    case kAlignCentre: return {x, y};
    case kAlignCentreVertically: return {0, y};
    case kAlignCentreHorizontally: return {x, 0};
    default: return {0, 0};
  }
}

// Replaces the area of the top-left pixel's colour with the brush's colour.
void FloodBackground(HDC dc, HBRUSH brush) {
  const HGDIOBJ old = SelectObject(dc, brush);
  // The fill spreads from the top-left pixel through touching pixels of its colour, so the same
  // colour enclosed by the artwork stays. It changes the selected bitmap itself.
  static_cast<void>(ExtFloodFill(dc, 0, 0, GetPixel(dc, 0, 0), FLOODFILLSURFACE));
  SelectObject(dc, old);
}

void DrawOnFace(HDC target, const RECT& client, HDC bitmapDc, SIZE size, POINT at) {
  const LONG width = client.right - client.left;
  const LONG height = client.bottom - client.top;
  OwnedBitmap area(CreateCompatibleBitmap(target, width, height));
  MemoryCanvas offScreen(target, area.get());
  if (!offScreen.Ready()) return;
  const RECT whole{0, 0, width, height};
  FillRect(offScreen.Dc(), &whole, GetSysColorBrush(COLOR_BTNFACE));
  FloodBackground(bitmapDc, GetSysColorBrush(COLOR_BTNFACE));
  BitBlt(offScreen.Dc(), at.x, at.y, size.cx, size.cy, bitmapDc, 0, 0, SRCCOPY);
  // The control receives the finished picture in one copy, so the face fill is not seen on its own
  // first.
  BitBlt(target, 0, 0, width, height, offScreen.Dc(), 0, 0, SRCCOPY);
}

// A monochrome mask of the bitmap: 1 where its background (top-left colour) was.
OwnedBitmap MaskFromBackground(HDC bitmapDc, SIZE size) {
  HBRUSH maskBrush = CreateSolidBrush(kMaskColour);
  // The background stays in the mask colour in the caller's bitmap too. DrawTransparent can go on
  // using it, because its two XOR steps cancel whatever colour lies there.
  FloodBackground(bitmapDc, maskBrush);
  DeleteObject(maskBrush);
  OwnedBitmap mask(CreateBitmap(size.cx, size.cy, 1, 1, nullptr));
  MemoryCanvas maskCanvas(bitmapDc, mask.get());
  if (!maskCanvas.Ready()) return nullptr;
  // A copy from colour to monochrome sets a bit to 1 where the source pixel equals the source
  // context's background colour, and to 0 elsewhere.
  const COLORREF oldBack = SetBkColor(bitmapDc, kMaskColour);
  BitBlt(maskCanvas.Dc(), 0, 0, size.cx, size.cy, bitmapDc, 0, 0, SRCCOPY);
  SetBkColor(bitmapDc, oldBack);
  // The canvas lets go of the mask on return, which the caller needs: a bitmap can be selected
  // into only one context at a time.
  return mask;
}

void DrawTransparent(HDC target, HDC bitmapDc, SIZE size, POINT at, UINT maskId) {
  OwnedBitmap mask = maskId != 0 ? LoadResourceBitmap(maskId) : MaskFromBackground(bitmapDc, size);
  if (!mask) return;
  MemoryCanvas maskCanvas(target, mask.get());
  OwnedBitmap area(CreateCompatibleBitmap(target, size.cx, size.cy));
  MemoryCanvas offScreen(target, area.get());
  if (!maskCanvas.Ready() || !offScreen.Ready()) return;
  HDC work = offScreen.Dc();
  // Black text and a white background make mask bits 0 and 1 all zeros and all ones.
  SetTextColor(work, RGB(0, 0, 0));
  SetBkColor(work, RGB(255, 255, 255));
  BitBlt(work, 0, 0, size.cx, size.cy, target, at.x, at.y, SRCCOPY);
  // XOR, AND, XOR picks a source for each pixel. With target 0x0F and bitmap 0x33 the first XOR
  // gives 0x3C. Mask ones keep it, and the last XOR brings back 0x0F, the target; mask zeros clear
  // it, and the last XOR leaves 0x33, the bitmap.
  BitBlt(work, 0, 0, size.cx, size.cy, bitmapDc, 0, 0, SRCINVERT);
  BitBlt(work, 0, 0, size.cx, size.cy, maskCanvas.Dc(), 0, 0, SRCAND);
  BitBlt(work, 0, 0, size.cx, size.cy, bitmapDc, 0, 0, SRCINVERT);
  BitBlt(target, at.x, at.y, size.cx, size.cy, work, 0, 0, SRCCOPY);
}

}  // namespace

void GetBitmapRect(UINT bitmapId, RECT& rect) {
  const OwnedBitmap bitmap = LoadResourceBitmap(bitmapId);
  const SIZE size = bitmap ? SizeOf(bitmap.get()) : SIZE{0, 0};
  rect = {0, 0, size.cx, size.cy};
}

void DrawBitmapInControl(HWND control, UINT bitmapId, UINT maskId, int alignment, int mode) {
  RECT client{};
  if (!GetClientRect(control, &client)) return;
  OwnedBitmap bitmap = LoadResourceBitmap(bitmapId);
  if (!bitmap) return;
  const SIZE size = SizeOf(bitmap.get());
  const POINT at = Placement(client, size, alignment);
  const ControlDc target(control);
  if (target.Dc() == nullptr) return;
  MemoryCanvas bitmapCanvas(target.Dc(), bitmap.get());
  if (!bitmapCanvas.Ready()) return;
  switch (mode) {
    case kDrawOnFace: DrawOnFace(target.Dc(), client, bitmapCanvas.Dc(), size, at); break;
    case kDrawTransparent: DrawTransparent(target.Dc(), bitmapCanvas.Dc(), size, at, maskId); break;
    default: BitBlt(target.Dc(), at.x, at.y, size.cx, size.cy, bitmapCanvas.Dc(), 0, 0, SRCCOPY); break;
  }
}

void DrawBitmapAt(HDC dc, POINT at, UINT bitmapId, UINT maskId) {
  OwnedBitmap bitmap = LoadResourceBitmap(bitmapId);
  if (!bitmap || dc == nullptr) return;
  MemoryCanvas bitmapCanvas(dc, bitmap.get());
  if (!bitmapCanvas.Ready()) return;
  DrawTransparent(dc, bitmapCanvas.Dc(), SizeOf(bitmap.get()), at, maskId);
}

void FillWithFace(HDC dc, const RECT& rect) {
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  // FillRect takes logical units, so the device corners go through the context's mapping first.
  static_cast<void>(DPtoLP(dc, corners, 2));
  const RECT logical{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  FillRect(dc, &logical, GetSysColorBrush(COLOR_BTNFACE));
}
