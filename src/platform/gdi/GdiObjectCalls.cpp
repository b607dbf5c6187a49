// GDI objects: creation, selection into device contexts, description and deletion.

#include <cstring>

#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GdiAccess.h"
#include "platform/gdi/GdiLogText.h"

using namespace plat;
using plat::gdi::DcOf;

namespace {

// A side may reach 32768 pixels and the whole bitmap 67108864, which is 256 MB at four bytes a
// pixel: 8192 x 8192 just fits, while 32768 x 32768 does not.
constexpr int kMaxBitmapSide = 1 << 15;
constexpr size_t kMaxBitmapPixels = size_t{1} << 26;

bool IsBitmapSizeValid(int width, int height) {
  // The signs and sides are tested before the product, so the casts see positive numbers and the
  // product stays at or below 2 to the power 30.
  return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
         static_cast<size_t>(width) * static_cast<size_t>(height) <= kMaxBitmapPixels;
}

// One of three overloads, for pens, brushes and fonts, among which Swap chooses by the object's
// type.
std::string Describe(const GdiPen& pen) {
  return "pen style " + std::to_string(pen.Style()) + " width " + std::to_string(pen.Width()) + " colour " +
         gdi::HexWord(pen.Color());
}

std::string Describe(const GdiBrush& brush) {
  return brush.IsNull() ? std::string("brush null") : "brush colour " + gdi::HexWord(brush.Color());
}

std::string Describe(const GdiFont& font) {
  const LOGFONTW& f = font.Logical();
  return "font " + gdi::Quoted(font.FaceName()) + " height " + std::to_string(f.lfHeight) + " width " +
         std::to_string(f.lfWidth) + " escapement " + std::to_string(f.lfEscapement) + " weight " +
         std::to_string(f.lfWeight) + " italic " + std::to_string(f.lfItalic) + " charset " +
         std::to_string(f.lfCharSet);
}

template <class T>
HGDIOBJ Swap(DeviceContext& dc, Selection<T> DcState::*slot, HGDIOBJ handle, std::shared_ptr<T> object) {
  // Has to come before the move below, which leaves `object` empty.
  dc.Record("SelectObject " + Describe(*object));
  Selection<T>& selection = dc.State().*slot;
  HGDIOBJ old = selection.handle;
  // The selection shares ownership, so the object stays usable in this context even after
  // DeleteObject has removed its handle.
  selection = Selection<T>{handle, std::move(object)};
  return old;
}

HGDIOBJ SelectBitmap(DeviceContext& dc, HGDIOBJ handle, std::shared_ptr<GdiBitmap> bitmap) {
  // Only a memory context takes a bitmap; a display context keeps the surface it was created with.
  if (dc.DcKind() != DeviceContext::Kind::Memory) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Selection<GdiBitmap>& selection = dc.State().bitmap;
  HGDIOBJ old = selection.handle;
  selection = Selection<GdiBitmap>{handle, std::move(bitmap)};
  return old;
}

}  // namespace

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  auto dc = DcOf(handle);
  if (!dc) return nullptr;
  auto& objects = gdi::Objects();
  // Each lookup succeeds only for its own type, so the object's type decides which selection is
  // replaced.
  if (auto pen = objects.Lookup<GdiPen>(object)) return Swap(*dc, &DcState::pen, object, std::move(pen));
  if (auto brush = objects.Lookup<GdiBrush>(object)) return Swap(*dc, &DcState::brush, object, std::move(brush));
  if (auto font = objects.Lookup<GdiFont>(object)) return Swap(*dc, &DcState::font, object, std::move(font));
  if (auto bitmap = objects.Lookup<GdiBitmap>(object)) return SelectBitmap(*dc, object, std::move(bitmap));
  if (objects.Lookup<GdiRegion>(object)) {
    // A region is not kept as a selection but becomes the clip, so the answer is SelectClipRgn's
    // result code in the shape of a handle and must not be selected back.
    return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(handle, static_cast<HRGN>(object))));
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  // Device contexts live in the same table but are deleted through DeleteDC, so their handles are
  // refused here.
  if (object == nullptr || gdi::Objects().Lookup<DeviceContext>(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!gdi::Objects().Remove(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

int GetObjectW(HGDIOBJ handle, int size, LPVOID out) {
  auto object = gdi::ObjectOf<GdiObject>(handle);
  if (!object) return 0;
  // A font with a null `out` answers the size it needs. An answer of 0, from an object without a
  // record or a buffer too small for a font, becomes ERROR_INVALID_PARAMETER.
  const int written = object->Describe(size, out);
  if (written == 0) SetLastError(ERROR_INVALID_PARAMETER);
  return written;
}

DWORD GetObjectType(HGDIOBJ handle) {
  auto object = gdi::ObjectOf<GdiObject>(handle);
  return object ? object->Type() : 0;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
  auto dc = DcOf(handle);
  if (!dc) return nullptr;
  const DcState& state = dc->State();
  switch (type) {
    case OBJ_PEN: return state.pen.handle;
    case OBJ_BRUSH: return state.brush.handle;
    case OBJ_FONT: return state.font.handle;
    case OBJ_BITMAP: return state.bitmap.handle;
    default: return nullptr;
  }
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
  auto dc = DcOf(handle);
  if (!dc) return nullptr;
  if (!IsBitmapSizeValid(width, height)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const GdiBitmap* surface = dc->Surface();
  // The bitmap follows the context's surface: monochrome gives 1 bit a pixel, and any other
  // surface, or none, gives 32.
  const int bits = surface != nullptr && surface->IsMonochrome() ? 1 : 32;
  return gdi::Adopt<HBITMAP>(std::make_shared<GdiBitmap>(width, height, bits));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void* bits) {
  if (!IsBitmapSizeValid(width, height) || planes != 1 || (bitsPixel != 1 && bitsPixel != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bitmap = std::make_shared<GdiBitmap>(width, height, static_cast<int>(bitsPixel));
  if (bits != nullptr) {
    const auto* bytes = static_cast<const BYTE*>(bits);
    // Rows of 1-bit input are padded to whole 16-bit words: width 16 takes 2 bytes, and width 17
    // takes (17 + 15) / 16 * 2 = 4.
    const size_t monoStride = static_cast<size_t>((width + 15) / 16) * 2;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        Pixel value = 0;
        if (bitsPixel == 1) {
          const BYTE byte = bytes[static_cast<size_t>(y) * monoStride + static_cast<size_t>(x) / 8];
          // The leftmost pixel is the highest bit of its byte: x = 10 is byte 1 with the mask 0x80
          // >> 2, or 0x20. A set bit is white.
          value = (byte & (0x80 >> (x % 8))) != 0 ? kWhitePixel : kBlackPixel;
        } else {
          // Copied bytewise because the caller's buffer need not be aligned for a Pixel. Rows of
          // 32-bit input follow each other without padding.
          std::memcpy(&value, bytes + (static_cast<size_t>(y) * width + x) * 4, 4);
        }
        bitmap->Set(x, y, value);
      }
    }
  }
  return gdi::Adopt<HBITMAP>(std::move(bitmap));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // Cleared before the checks, so the caller finds null here after each failure.
  if (bits != nullptr) *bits = nullptr;
  if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& header = info->bmiHeader;
  const LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biBitCount != 32 || header.biCompression != BI_RGB ||
      header.biPlanes != 1 || !IsBitmapSizeValid(header.biWidth, height)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The sign of the height gives the order of the rows: -480 means 480 rows with the top one
  // first.
  const auto rows = header.biHeight < 0 ? GdiBitmap::Rows::TopDown : GdiBitmap::Rows::BottomUp;
  auto bitmap = std::make_shared<GdiBitmap>(header.biWidth, height, 32, rows);
  bitmap->SetDibSection();
  // The pointer leads into the bitmap's own pixels, so it must not be used after the bitmap is
  // gone. It is taken before the move below empties `bitmap`.
  if (bits != nullptr) *bits = bitmap->Bits();
  return gdi::Adopt<HBITMAP>(std::move(bitmap));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // The width travels in the x of the POINT. The checks are left to CreatePenIndirect, so both
  // ways of making a pen obey the same rules.
  const LOGPEN pen{static_cast<UINT>(style), POINT{width, 0}, color};
  return CreatePenIndirect(&pen);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  // Only the bits under PS_STYLE_MASK are compared, so other flags in the style do not cause a
  // refusal.
  if (pen == nullptr || (static_cast<int>(pen->lopnStyle) & PS_STYLE_MASK) > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return gdi::Adopt<HPEN>(std::make_shared<GdiPen>(*pen));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  const LOGBRUSH brush{BS_SOLID, color, 0};
  return CreateBrushIndirect(&brush);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  const LOGBRUSH brush{BS_HATCHED, color, static_cast<ULONG_PTR>(hatch)};
  return CreateBrushIndirect(&brush);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  // The null test comes first, as the others read the record. lbHatch is unsigned, so a negative
  // hatch from CreateHatchBrush arrives as a huge number and the single upper bound refuses it
  // too.
  const bool valid = brush != nullptr &&
                     (brush->lbStyle == BS_SOLID || brush->lbStyle == BS_NULL ||
                      (brush->lbStyle == BS_HATCHED && brush->lbHatch <= static_cast<ULONG_PTR>(HS_DIAGCROSS)));
  if (!valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return gdi::Adopt<HBRUSH>(std::make_shared<GdiBrush>(*brush));
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (font == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Worked on as a copy, since the caller's record is const and the last character of the name is
  // overwritten.
  LOGFONTW copy = *font;
  copy.lfFaceName[LF_FACESIZE - 1] = 0;  // a face name without terminator is cut
  return gdi::Adopt<HFONT>(std::make_shared<GdiFont>(copy));
}
