#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiFont.h"
#include "platform/gdi/GdiPen.h"
#include "platform/gdi/GdiRegion.h"
#include "platform/gdi/PrinterDevice.h"

namespace plat {

// An object selected into a device context: its handle (answered back by SelectObject)
// and the object, which the context keeps alive even when the handle is deleted.
template <class T>
struct Selection {
  HGDIOBJ handle = nullptr;
  std::shared_ptr<T> object;
};

// Everything SaveDC keeps and RestoreDC brings back.
struct DcState {
  Selection<GdiBitmap> bitmap;
  Selection<GdiPen> pen;
  Selection<GdiBrush> brush;
  Selection<GdiFont> font;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int charExtra = 0;
  int mapMode = MM_TEXT;
  int graphicsMode = GM_COMPATIBLE;
  int polyFillMode = ALTERNATE;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
  POINT position{0, 0};
  // In device coordinates; none clips to the surface only.
  std::optional<GdiRegion> clip;
};

// A device context. Memory contexts draw into the bitmap selected into them, display
// contexts into their window's surface; printer and information contexts draw nothing
// and record every call in their printer's log instead.
class DeviceContext : public GdiObject {
 public:
  enum class Kind { Memory, Display, Printer, Information };

  DeviceContext(Kind kind, DcState initial, std::unique_ptr<PrinterDevice> printer = nullptr);

  DWORD Type() const override { return kind_ == Kind::Memory ? OBJ_MEMDC : OBJ_DC; }
  Kind DcKind() const { return kind_; }
  bool Records() const { return printer_ != nullptr; }
  PrinterDevice* Printer() const { return printer_.get(); }

  DcState& State() { return state_; }
  const DcState& State() const { return state_; }
  // The bitmap drawn into, null for printer and information contexts.
  GdiBitmap* Surface() const { return printer_ ? nullptr : state_.bitmap.object.get(); }

  // SaveDC: answers the new saving depth. RestoreDC: a positive level restores the state
  // saved at that depth, a negative one counts back from the last; false when none.
  int Save();
  bool Restore(int level);

  POINT ToDevice(POINT logical) const;
  POINT ToLogical(POINT device) const;
  RECT ToDevice(const RECT& logical) const;
  // A logical length along x or y as a device length (its magnitude).
  LONG DeviceLengthX(LONG logical) const;
  LONG DeviceLengthY(LONG logical) const;
  // A device length along x or y as a logical length (its magnitude).
  LONG LogicalLengthX(LONG device) const;
  LONG LogicalLengthY(LONG device) const;
  // In MM_ISOTROPIC, shrinks the viewport extent so that both axes scale alike.
  void FitIsotropic();

  int Caps(int index) const;
  void Record(std::string line);

 private:
  Kind kind_;
  DcState state_;
  std::vector<DcState> saved_;
  std::unique_ptr<PrinterDevice> printer_;
};

}  // namespace plat
