#pragma once

#include <cstdint>
#include <memory>

#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/windows/WindowTypes.h"
#include "ui/wrappers/GFeature.h"

// The drawing state every printer picture of one property sheet shares: one memory
// context holding the picture, built for one set of accessory flags.
struct PrinterPictureCanvas {
  HBITMAP picture = nullptr;  // selected into the memory context
  HGDIOBJ saved = nullptr;    // what the memory context held before
  HDC memoryDc = nullptr;
  int16_t users = 0;
  int16_t builtFlags = -1;  // -1: never built
};

// The printer with its installed paper-handling accessories, as a picture whose trays
// can be hit and highlighted. The concrete feature gives the geometry and the values;
// the drawing state is shared by the features of one UI context.
class GPrinterPictureFeature : public GFeature {
 public:
  // Accessory flags.
  static constexpr int16_t kDuplexUnit = 0x1;
  static constexpr int16_t kOptionalTray = 0x2;
  // The green of a highlighted tray (palette-relative).
  static constexpr COLORREF kHighlight = 0x0200FF00;

  explicit GPrinterPictureFeature(GUIContext* context);

  virtual int HasChanged() = 0;
  // The flags of the installed accessories, from the settings.
  virtual int16_t AccessoryFlags();
  // A point inside the tray's area of the picture; (0, 0) when the tray has none.
  virtual POINT TrayPoint(int16_t tray) = 0;
  // The tray under a point relative to the origin; -1 when none.
  virtual int16_t HitTest(int x, int y) = 0;
  virtual POINT Origin() const { return origin_; }
  // The tray shown as selected.
  virtual int16_t GetValue() = 0;
  // Paints the selected tray green on the item's context.
  virtual void Highlight(const DRAWITEMSTRUCT& item);
  virtual HBITMAP Bitmap() { return Canvas().picture; }
  virtual HGDIOBJ SavedBitmap() { return Canvas().saved; }
  virtual HDC MemoryDC() { return Canvas().memoryDc; }
  virtual int16_t UserCount() { return Canvas().users; }
  virtual int16_t BuiltFlags() { return Canvas().builtFlags; }
  virtual void SetBitmap(HBITMAP bitmap) { Canvas().picture = bitmap; }
  virtual void SetSavedBitmap(HGDIOBJ bitmap) { Canvas().saved = bitmap; }
  virtual void SetMemoryDC(HDC dc) { Canvas().memoryDc = dc; }
  virtual void SetUserCount(int16_t users) { Canvas().users = users; }
  virtual void SetBuiltFlags(int16_t flags) { Canvas().builtFlags = flags; }
  virtual void SetOrigin(int x, int y) { origin_ = {x, y}; }
  virtual int SetValue(int16_t tray) = 0;

  // False while the Back Cover tab is shown without an alternate source.
  bool IsClickable();

 private:
  PrinterPictureCanvas& Canvas();

  std::shared_ptr<PrinterPictureCanvas> canvas_;
  POINT origin_{0, 0};
};
