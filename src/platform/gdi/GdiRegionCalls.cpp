// Regions and the clip region of device contexts.

#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GdiAccess.h"
#include "platform/gdi/GdiLogText.h"

using namespace plat;
using plat::gdi::DcOf;

namespace {

// The surface's whole area, or for a printer context its printable area.
GdiRegion Everything(const DeviceContext& dc) {
  if (const GdiBitmap* surface = dc.Surface()) return GdiRegion(RECT{0, 0, surface->Width(), surface->Height()});
  return GdiRegion(RECT{0, 0, dc.Caps(HORZRES), dc.Caps(VERTRES)});
}

// Narrows the clip by a logical rectangle. The clip is kept in device coordinates, so the
// rectangle is converted before it is combined.
int ChangeClip(HDC handle, const RECT& logical, int mode, const char* call) {
  auto dc = DcOf(handle);
  if (!dc) return ERROR;
  dc->Record(std::string(call) + " " + gdi::RectText(logical));
  DcState& state = dc->State();
  // With no clip set, the start is the whole drawable area, so that excluding a rectangle has
  // something to subtract from. On a 100 by 100 surface, excluding device columns 0 to 50 leaves
  // columns 50 to 100. An empty result is still stored as a clip, which differs from having none.
  const GdiRegion current = state.clip ? *state.clip : Everything(*dc);
  state.clip = GdiRegion::Combine(current, GdiRegion(dc->ToDevice(logical)), mode);
  return state.clip->Complexity();
}

}  // namespace

// The corners may come in either order, since the region's constructor sorts them.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return gdi::Adopt<HRGN>(std::make_shared<GdiRegion>(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode) {
  auto target = gdi::ObjectOf<GdiRegion>(destination);
  auto first = gdi::ObjectOf<GdiRegion>(a);
  if (!target || !first) return ERROR;
  // A copy is settled before `b` is looked up, so `b` need not name a region in this mode.
  if (mode == RGN_COPY) {
    *target = *first;
    return target->Complexity();
  }
  auto second = gdi::ObjectOf<GdiRegion>(b);
  if (!second) return ERROR;
  // The four combining modes are consecutive values from RGN_AND to RGN_DIFF. The result is built
  // completely before it is assigned, so the destination may also be one of the sources.
  if (mode < RGN_AND || mode > RGN_DIFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  *target = GdiRegion::Combine(*first, *second, mode);
  return target->Complexity();
}

BOOL PtInRegion(HRGN handle, int x, int y) {
  auto region = gdi::ObjectOf<GdiRegion>(handle);
  return region && region->Contains(x, y) ? TRUE : FALSE;
}

int GetRgnBox(HRGN handle, RECT* box) {
  auto region = gdi::ObjectOf<GdiRegion>(handle);
  if (!region || box == nullptr) return ERROR;
  *box = region->Box();
  return region->Complexity();
}

int OffsetRgn(HRGN handle, int dx, int dy) {
  auto region = gdi::ObjectOf<GdiRegion>(handle);
  if (!region) return ERROR;
  region->Offset(dx, dy);
  return region->Complexity();
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto first = gdi::ObjectOf<GdiRegion>(a);
  auto second = gdi::ObjectOf<GdiRegion>(b);
  // A handle that names no region makes the answer FALSE, even when both are missing.
  return first && second && *first == *second ? TRUE : FALSE;
}

int SelectClipRgn(HDC handle, HRGN regionHandle) {
  auto dc = DcOf(handle);
  if (!dc) return ERROR;
  // A null handle removes the clip altogether, and the answer is SIMPLEREGION without looking at
  // the surface.
  if (regionHandle == nullptr) {
    dc->Record("SelectClipRgn none");
    dc->State().clip.reset();
    return SIMPLEREGION;
  }
  auto region = gdi::ObjectOf<GdiRegion>(regionHandle);
  if (!region) return ERROR;
  dc->Record("SelectClipRgn " + gdi::RectText(region->Box()) +
             (region->Complexity() == COMPLEXREGION ? " complex" : ""));
  // Stores a copy, so moving or deleting the region afterwards does not affect the clip.
  dc->State().clip = *region;
  return region->Complexity();
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  return ChangeClip(dc, RECT{left, top, right, bottom}, RGN_AND, "IntersectClipRect");
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  return ChangeClip(dc, RECT{left, top, right, bottom}, RGN_DIFF, "ExcludeClipRect");
}

int GetClipBox(HDC handle, RECT* box) {
  auto dc = DcOf(handle);
  if (!dc || box == nullptr) return ERROR;
  const DcState& state = dc->State();
  // A selected clip may reach beyond the surface, so it is cut to the drawable area first. The box
  // is then converted back to logical units, while the returned complexity describes the region
  // itself.
  const GdiRegion visible =
      state.clip ? GdiRegion::Combine(*state.clip, Everything(*dc), RGN_AND) : Everything(*dc);
  const RECT device = visible.Box();
  const POINT a = dc->ToLogical(POINT{device.left, device.top});
  const POINT b = dc->ToLogical(POINT{device.right, device.bottom});
  *box = RECT{a.x, a.y, b.x, b.y};
  return visible.Complexity();
}
