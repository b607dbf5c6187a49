/*
 * Shows a printer picture in an owner-drawn button and turns clicks on it into tray choices. The
 * memory context, its bitmap and the flags it was built for are reached through the feature and
 * shared by user count, while the tray, the flags last read, the size and the cursor state belong
 * to each wrapper. OnAttach has to run before drawing, since it measures the bitmap and creates
 * the context if there is none. A draw message rebuilds the shared picture when its built flags
 * differ from the flags last read, then copies it to the button. Clicks and cursor moves share one
 * hit test.
 */
#include "ui/controls/picture/GPrinterPictureWrapper.h"

#include "platform/gdi/Gdi32.h"
#include "platform/gdi/WindowDc.h"
#include "platform/resources/ResourceBitmaps.h"
#include "platform/windows/User32.h"
#include "ui/utilities/ControlBitmaps.h"
#include "ui/utilities/ResourceModule.h"

namespace {

// With this tray value even an interactive picture highlights nothing.
constexpr int16_t kAutomaticSource = 19;
// The colour an overlay's background is turned into before its mask is taken.
constexpr COLORREF kMaskColour = RGB(128, 128, 0);

// The caller owns the bitmap: BitmapDc deletes the ones it is given, and Rebuild stores its own in
// the feature. Null when there is no resource module or the load fails.
HBITMAP LoadPictureBitmap(UINT id) {
  return GetResourceModule() != nullptr ? LoadBitmapW(GetResourceModule(), MAKEINTRESOURCEW(id)) : nullptr;
}

// Replaces the area of the colour at (0, 0) with the brush's colour.
void FillBackground(HDC dc, HBRUSH brush) {
  const HGDIOBJ old = SelectObject(dc, brush);
  (void)ExtFloodFill(dc, 0, 0, GetPixel(dc, 0, 0), FLOODFILLSURFACE);
  // Callers may delete the brush straight afterwards, which GDI refuses while it is still
  // selected.
  SelectObject(dc, old);
}

// A memory context holding one bitmap for the length of a drawing step.
class BitmapDc {
 public:
  // Takes over the bitmap, even when the context could not be created; `like` only sets the format
  // and stays the caller's.
  BitmapDc(HDC like, HBITMAP bitmap) : dc_(CreateCompatibleDC(like)), bitmap_(bitmap) {
    old_ = dc_ != nullptr && bitmap_ != nullptr ? SelectObject(dc_, bitmap_) : nullptr;
  }
  // A copy would free the same context and bitmap twice.
  BitmapDc(const BitmapDc&) = delete;
  BitmapDc& operator=(const BitmapDc&) = delete;
  ~BitmapDc() {
    if (dc_ != nullptr) {
      // The bitmap has to leave the context before it can be deleted, so the old one goes back
      // first.
      if (old_ != nullptr) SelectObject(dc_, old_);
      DeleteDC(dc_);
    }
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
  }
  // One test covers a missing context, a missing bitmap and a failed selection.
  [[nodiscard]] bool Ready() const { return old_ != nullptr; }
  [[nodiscard]] HDC Dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_ = nullptr;
};

}  // namespace

GPrinterPictureWrapper::GPrinterPictureWrapper(std::unique_ptr<GPrinterPictureFeature> feature,
                                               const GControlHelpEntry* helpMap, bool interactive)
    : GControlWrapper(std::move(feature), helpMap), interactive_(interactive) {
  // The base class owns the feature; this is a typed pointer to the same object and must not be
  // deleted.
  picture_ = static_cast<GPrinterPictureFeature*>(Feature());
  Picture().SetUserCount(static_cast<int16_t>(Picture().UserCount() + 1));
  if (Picture().UserCount() == 1) Picture().SetMemoryDC(nullptr);
}

GPrinterPictureWrapper::~GPrinterPictureWrapper() {
  Picture().SetUserCount(static_cast<int16_t>(Picture().UserCount() - 1));
  // Just the last user frees the shared objects. With two pictures the count goes from 2 to 1 and
  // the first one returns here; the second brings it to 0 and goes on.
  if (Picture().UserCount() != 0 || Picture().MemoryDC() == nullptr) return;
  SelectObject(Picture().MemoryDC(), Picture().SavedBitmap());
  DeleteObject(Picture().Bitmap());
  DeleteDC(Picture().MemoryDC());
  Picture().SetBitmap(nullptr);
  Picture().SetSavedBitmap(nullptr);
  Picture().SetMemoryDC(nullptr);
}

bool GPrinterPictureWrapper::MayChangeSettings() const {
  return (Picture().GetAccessFlags() & GFeature::kNoPermission) == 0;
}

void GPrinterPictureWrapper::Refresh(int force) {
  if (force == 0 && Picture().HasChanged() == 0) return;
  ShowValue(force);
  Invalidate();
}

void GPrinterPictureWrapper::Invalidate() const { InvalidateRect(Control(0), nullptr, FALSE); }

void GPrinterPictureWrapper::ShowValue(int) {
  // Reads only; a difference between these flags and the built ones is acted on at the next Draw.
  tray_ = Picture().GetValue();
  flagsShown_ = Picture().AccessoryFlags();
}

void GPrinterPictureWrapper::OnCommand() { (void)Picture().SetValue(tray_); }

void GPrinterPictureWrapper::UpdateState() { SetAvailability(Picture().GetState()); }

void GPrinterPictureWrapper::OnAttach() {
  hand_ = LoadCursorW(GetModuleInstance(), MAKEINTRESOURCEW(kHandCursor));
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  handShown_ = false;
  ShowValue(1);
  RECT control{};
  GetClientRect(Control(0), &control);
  RECT bitmap{};
  GetBitmapRect(kPrinterBitmap, bitmap);
  width_ = static_cast<int16_t>(bitmap.right);
  height_ = static_cast<int16_t>(bitmap.bottom);
  // Centres the picture: a control 300 wide and a bitmap 200 wide give x = 50. Draw adds this
  // origin and CursorInPicture subtracts it, so both must use the same one.
  Picture().SetOrigin((control.right - width_) / 2, (control.bottom - height_) / 2);
  if (Picture().MemoryDC() != nullptr || Picture().Bitmap() != nullptr || Picture().SavedBitmap() != nullptr) {
    return;  // another page's picture made them
  }
  HDC dialogDc = GetDC(DialogWindow());
  HDC memory = CreateCompatibleDC(dialogDc);
  // Made from the dialog's context because a new memory context holds a monochrome bitmap, and a
  // bitmap compatible with it would be monochrome too.
  HBITMAP picture = memory != nullptr ? CreateCompatibleBitmap(dialogDc, width_, height_) : nullptr;
  ReleaseDC(DialogWindow(), dialogDc);
  Picture().SetMemoryDC(memory);
  Picture().SetBitmap(picture);
  Picture().SetSavedBitmap(memory != nullptr && picture != nullptr ? SelectObject(memory, picture) : nullptr);
  // A new context holds a blank picture, whatever an earlier one was built for.
  Picture().SetBuiltFlags(-1);
  flagsShown_ = 0;
}

int GPrinterPictureWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Focus and selection changes alone draw nothing.
      if (item == nullptr || item->CtlID != kControlId || (item->itemAction & ODA_DRAWENTIRE) == 0) return 0;
      Draw(*item);
      // The highlight goes onto the button and not into the shared picture, so a new tray needs no
      // rebuild.
      if (interactive_ && tray_ != kAutomaticSource && Picture().IsClickable()) Picture().Highlight(*item);
      return 0;
    }
    case WM_COMMAND: {
      if (LOWORD(wParam) != kControlId) return 0;
      int result = 0;
      if (interactive_ && MayChangeSettings() && HIWORD(wParam) == BN_CLICKED) {
        const POINT at = CursorInPicture();
        const int16_t hit = Picture().HitTest(at.x, at.y);
        // A negative result means there is no tray at that point; the tray and the settings then
        // stay as they are.
        if (hit >= 0) {
          tray_ = hit;
          OnCommand();
          Invalidate();
          result = 1;
        }
      }
      return OnMessage(WM_SETCURSOR, 0, 0) != 0 ? 1 : result;
    }
    case WM_SETCURSOR:
      if (!interactive_ || !Picture().IsClickable()) return 0;
      UpdateCursor();
      // A dialog procedure hands its message result back through this slot; nonzero stops further
      // processing, which would set the cursor again.
      SetWindowLongPtrW(DialogWindow(), DWL_MSGRESULT, 1);
      return 1;
    default: return 0;
  }
}

POINT GPrinterPictureWrapper::CursorInPicture() const {
  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(Control(0), &cursor);
  const POINT origin = Picture().Origin();
  return {cursor.x - origin.x, cursor.y - origin.y};
}

// Sets the cursor only when it crosses a tray's edge, with handShown_ remembering which one is up.
// Without permission to change settings the hand does not appear.
void GPrinterPictureWrapper::UpdateCursor() {
  const POINT at = CursorInPicture();
  const bool hit = Picture().HitTest(at.x, at.y) >= 0;
  if (handShown_ && !hit) {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    handShown_ = false;
  } else if (!handShown_ && hit && MayChangeSettings()) {
    SetCursor(hand_);
    handShown_ = true;
  }
}

void GPrinterPictureWrapper::Draw(const DRAWITEMSTRUCT& item) {
  if (Picture().BuiltFlags() != flagsShown_) Rebuild();
  if (Picture().MemoryDC() == nullptr) return;
  BitBlt(item.hDC, Picture().Origin().x, Picture().Origin().y, width_, height_, Picture().MemoryDC(), 0, 0, SRCCOPY);
}

void GPrinterPictureWrapper::Rebuild() {
  HDC memory = Picture().MemoryDC();
  if (memory == nullptr) return;
  // Takes the current picture out of the context so that it can be deleted.
  SelectObject(memory, Picture().SavedBitmap());
  if (Picture().Bitmap() != nullptr) DeleteObject(Picture().Bitmap());
  HBITMAP printer = LoadPictureBitmap(kPrinterBitmap);
  Picture().SetBitmap(printer);
  // The built flags stay unchanged here, so the picture is not recorded as built for the new
  // accessories.
  if (printer == nullptr) return;
  Picture().SetSavedBitmap(SelectObject(memory, printer));
  FillBackground(memory, GetSysColorBrush(COLOR_BTNFACE));
  const bool duplex = (flagsShown_ & GPrinterPictureFeature::kDuplexUnit) != 0;
  const bool optionalTray = (flagsShown_ & GPrinterPictureFeature::kOptionalTray) != 0;
  // Both accessories give the duplex overlay and then the tray drawn for below it; the optional
  // tray alone uses its own bitmap; with neither the plain printer remains.
  if (duplex) Overlay(kDuplexUnitBitmap);
  if (duplex && optionalTray) Overlay(kOptionalTrayBelowDuplexBitmap);
  if (!duplex && optionalTray) Overlay(kOptionalTrayBitmap);
  Picture().SetBuiltFlags(flagsShown_);
}

// The overlay goes onto the picture where it is not its own background (the colour of
// its pixel (0, 0)): picture XOR overlay, AND mask, XOR overlay.
void GPrinterPictureWrapper::Overlay(UINT bitmapId) {
  HDC picture = Picture().MemoryDC();
  const BitmapDc overlay(picture, LoadPictureBitmap(bitmapId));
  // A second copy, because the flood fill for the mask changes its pixels while the XOR steps need
  // the overlay untouched.
  const BitmapDc background(picture, LoadPictureBitmap(bitmapId));
  const BitmapDc mask(picture, CreateBitmap(width_, height_, 1, 1, nullptr));
  if (!overlay.Ready() || !background.Ready() || !mask.Ready()) return;
  HBRUSH maskBrush = CreateSolidBrush(kMaskColour);
  FillBackground(background.Dc(), maskBrush);
  DeleteObject(maskBrush);
  const COLORREF oldBack = SetBkColor(background.Dc(), kMaskColour);
  // Copying colour to monochrome sets a bit to 1 where the source pixel equals the source's
  // background colour, and to 0 elsewhere, so 1 marks the overlay's background.
  BitBlt(mask.Dc(), 0, 0, width_, height_, background.Dc(), 0, 0, SRCCOPY);
  SetBkColor(background.Dc(), oldBack);
  // Mask bits 0 and 1 become all zeros and all ones on the picture.
  const COLORREF oldText = SetTextColor(picture, RGB(0, 0, 0));
  const COLORREF oldPictureBack = SetBkColor(picture, RGB(255, 255, 255));
  // With picture C0 and overlay 30 in one colour byte, the first XOR gives F0. Under mask 1 it
  // stays F0 and the last XOR restores C0; under mask 0 it becomes 00 and the last XOR leaves 30.
  BitBlt(picture, 0, 0, width_, height_, overlay.Dc(), 0, 0, SRCINVERT);
  BitBlt(picture, 0, 0, width_, height_, mask.Dc(), 0, 0, SRCAND);
  BitBlt(picture, 0, 0, width_, height_, overlay.Dc(), 0, 0, SRCINVERT);
  SetTextColor(picture, oldText);
  SetBkColor(picture, oldPictureBack);
}
