// Bit-block transfers with raster operations, between bitmaps of either depth.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gdi/Gdi32.h"
#include "platform/gdi/GdiAccess.h"
#include "platform/gdi/GdiLogText.h"

using namespace plat;
using plat::gdi::DcOf;

namespace {

// This byte is a truth table whose bit number is 4 for pattern, 2 for source and 1 for
// destination, added up. SRCCOPY has 0xCC here.
unsigned RopCode(DWORD rop) { return (rop >> 16) & 0xFFu; }
// Compares the table entries that differ only in the source bit. For 0xCC this is 0x33 against 0,
// so the source matters; for PATCOPY's 0xF0 both sides are 0x30, so it does not.
bool UsesSource(DWORD rop) { return ((RopCode(rop) >> 2) & 0x33u) != (RopCode(rop) & 0x33u); }
// The same test for the pattern bit, four entries apart: 0xF0 gives 0xF against 0, and 0xCC gives
// 0xC on both sides.
bool UsesPattern(DWORD rop) { return ((RopCode(rop) >> 4) & 0x0Fu) != (RopCode(rop) & 0x0Fu); }

// The source rectangle's pixels as the destination sees them: a monochrome source
// gives the destination's text colour for black and its background colour for white;
// a colour source copied to a monochrome destination gives white where it has the
// source context's background colour and black elsewhere.
struct SourceImage {
  int width = 0;
  int height = 0;
  // An empty element is a place with no source pixel; Transfer leaves the destination pixel alone
  // there.
  std::vector<std::optional<Pixel>> pixels;
  std::optional<Pixel> At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    return pixels[static_cast<size_t>(y) * width + x];
  }
};

// The whole source is copied before the first write, so a transfer within one bitmap reads the old
// pixels even where the two rectangles overlap.
SourceImage Capture(const DeviceContext& source, const RECT& r, const DeviceContext& destination) {
  SourceImage image;
  image.width = r.right - r.left;
  image.height = r.bottom - r.top;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  const GdiBitmap& bitmap = *source.Surface();
  const GdiBitmap& target = *destination.Surface();
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int sx = r.left + x;
      const int sy = r.top + y;
      if (!bitmap.Contains(sx, sy)) continue;
      Pixel value = bitmap.Get(sx, sy);
      if (bitmap.IsMonochrome() && !target.IsMonochrome()) {
        value = PixelOf(value == kWhitePixel ? destination.State().bkColor : destination.State().textColor);
      } else if (!bitmap.IsMonochrome() && target.IsMonochrome()) {
        value = value == PixelOf(source.State().bkColor) ? kWhitePixel : kBlackPixel;
      }
      image.pixels[static_cast<size_t>(y) * image.width + x] = value;
    }
  }
  return image;
}

// Maps destination column i of `count` onto a source extent that starts at `origin` and
// spans `extent` (negative: mirrored).
int SourceIndex(int i, int count, int extent) {
  // Samples at the middle of each destination pixel: 4 columns over an extent of 2 give 0, 0, 1,
  // 1. The count is not zero here, since VisibleSteps then yields no steps.
  const long long numerator = static_cast<long long>(2 * i + 1) * extent;
  const long long denominator = 2LL * count;
  long long q = numerator / denominator;
  // Division truncates towards zero, but a mirrored extent needs rounding down: with count 4 and
  // extent -4, column 0 must give -1, the pixel just before the origin, and column 3 gives -4.
  if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --q;
  return static_cast<int>(q);
}

// The steps [first, end) of `count` from `start` by `step` (1 or -1) that fall in [0, size).
std::pair<int, int> VisibleSteps(int start, int step, int count, int size) {
  // Start -3, step 1, count 10 and size 5 give [3, 8), which lands on pixels 0 to 4. Start 9 with
  // step -1 gives [5, 10), the same pixels from 4 down to 0.
  const long long first = step > 0 ? -static_cast<long long>(start) : static_cast<long long>(start) - size + 1;
  const long long end = step > 0 ? static_cast<long long>(size) - start : static_cast<long long>(start) + 1;
  return {static_cast<int>(std::clamp<long long>(first, 0, count)),
          static_cast<int>(std::clamp<long long>(end, 0, count))};
}

BOOL Transfer(HDC destinationHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX,
              int sourceY, int sourceWidth, int sourceHeight, DWORD rop, const char* call) {
  auto dc = DcOf(destinationHandle);
  if (!dc) return FALSE;
  std::shared_ptr<DeviceContext> source;
  // The source handle is looked up only when the operation reads it, which lets PatBlt pass null.
  if (UsesSource(rop)) {
    source = DcOf(sourceHandle);
    if (!source) return FALSE;
  }
  auto painter = gdi::BeginDrawing(
      *dc, std::string(call) + " " + gdi::RectText(RECT{x, y, x + width, y + height}) + " from " +
               gdi::RectText(RECT{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight}) + " rop " +
               gdi::HexWord(rop));
  // No painter means the context does not draw; the call still succeeds, and the source's surface
  // is not examined.
  if (!painter) return TRUE;
  if (source && source->Surface() == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const POINT d0 = dc->ToDevice(POINT{x, y});
  const POINT d1 = dc->ToDevice(POINT{x + width, y + height});
  std::optional<SourceImage> image;
  int sx = 0;
  int sy = 0;
  int sw = 0;
  int sh = 0;
  if (source) {
    const POINT s0 = source->ToDevice(POINT{sourceX, sourceY});
    const POINT s1 = source->ToDevice(POINT{sourceX + sourceWidth, sourceY + sourceHeight});
    // Only the part of the source rectangle inside its bitmap is captured.
    const GdiBitmap& from = *source->Surface();
    // Taking the smaller and larger corner allows for a mirrored source. A rectangle wholly
    // outside the bitmap clamps to an empty one, so nothing is drawn.
    const RECT bounds{std::clamp<LONG>(std::min(s0.x, s1.x), 0, from.Width()),
                      std::clamp<LONG>(std::min(s0.y, s1.y), 0, from.Height()),
                      std::clamp<LONG>(std::max(s0.x, s1.x), 0, from.Width()),
                      std::clamp<LONG>(std::max(s0.y, s1.y), 0, from.Height())};
    image = Capture(*source, bounds, *dc);
    // The offset of the unclamped corner within the captured part. A source from -5 to 5 is
    // captured as 0 to 5 with sx -5, so columns 0 to 4 find no pixel and column 5 finds the first.
    sx = s0.x - bounds.left;
    sy = s0.y - bounds.top;
    // The extents keep their sign, so that SourceIndex walks backwards over a mirrored source.
    sw = s1.x - s0.x;
    sh = s1.y - s0.y;
  }
  const int columns = std::abs(d1.x - d0.x);
  const int rows = std::abs(d1.y - d0.y);
  const int stepX = d1.x < d0.x ? -1 : 1;
  const int stepY = d1.y < d0.y ? -1 : 1;
  // A mirrored destination starts at its far edge, which lies outside the rectangle.
  const int startX = stepX < 0 ? d0.x - 1 : d0.x;
  const int startY = stepY < 0 ? d0.y - 1 : d0.y;
  GdiBitmap& surface = *dc->Surface();
  const GdiBrush& brush = *dc->State().brush.object;
  const auto pattern = gdi::BrushPaint(*dc, brush);
  const bool needsPattern = UsesPattern(rop);
  // Limits the work to the surface however large the rectangle is. Steps keep their original
  // numbers, so clipping does not shift the scaling.
  const auto [firstRow, endRow] = VisibleSteps(startY, stepY, rows, surface.Height());
  const auto [firstColumn, endColumn] = VisibleSteps(startX, stepX, columns, surface.Width());
  for (int row = firstRow; row < endRow; ++row) {
    for (int column = firstColumn; column < endColumn; ++column) {
      const int px = startX + column * stepX;
      const int py = startY + row * stepY;
      if (!painter->Visible(px, py)) continue;
      // When the operation ignores the source its value cannot affect the result, so black serves;
      // the pattern below is treated likewise.
      std::optional<Pixel> s = kBlackPixel;
      if (image) {
        s = image->At(sx + SourceIndex(column, columns, sw), sy + SourceIndex(row, rows, sh));
        if (!s) continue;
      }
      std::optional<Pixel> p = kBlackPixel;
      if (needsPattern) {
        p = pattern(px, py);
        // The brush lays nothing here, as with a null brush or a hatch gap without a background,
        // so the pixel keeps its value.
        if (!p) continue;
      }
      surface.Set(px, py, ApplyRop(rop, *p, *s, surface.Get(px, py)));
    }
  }
  return TRUE;
}

}  // namespace

// The sizes are equal in logical units only; contexts with different mappings still scale the
// picture.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  return Transfer(dc, x, y, width, height, source, sourceX, sourceY, width, height, rop, "BitBlt");
}

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
  return Transfer(dc, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop,
                  "StretchBlt");
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  // Refused before Transfer, which would otherwise look up the null source handle.
  if (UsesSource(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Transfer(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop, "PatBlt");
}
