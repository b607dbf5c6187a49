/*
 * Keeps a page as rows of RGB pixels and paints on it with polygon fills, strokes and raster
 * operations. Callers give shapes in page dots; one scale factor turns them into pixels. Strokes
 * become quadrilaterals that go through the polygon fill, and both fills and single-pixel
 * operations end in Set, which drops whatever lies off the page. The fills also return how many
 * pixels they painted and how light these were. SavePng writes the finished picture out through
 * libpng.
 */
#include "writers/pcl5/reader/PagePicture.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace pcl5test {

namespace {

// The operation byte is a truth table: for each bit, p, s and d form an index from 0 to 7, and the
// result is the operation's bit at that index. With 0xCC the bits 2, 3, 6 and 7 are set, exactly
// the indexes where s is 1, so the source is copied.
uint8_t PictureRop(uint8_t operation, uint8_t p, uint8_t s, uint8_t d) {
  uint8_t result = 0;
  for (int bit = 0; bit < 8; ++bit) {
    const int index = (((p >> bit) & 1) << 2) | (((s >> bit) & 1) << 1) | ((d >> bit) & 1);
    result = static_cast<uint8_t>(result | (((operation >> index) & 1) << bit));
  }
  return result;
}

// An edge in pixel coordinates. The direction is 1 when it runs down the page and -1 when it runs
// up; the non-zero rule adds these up.
struct PictureEdge {
  double x0, y0, x1, y1;
  int direction;
};

}  // namespace

double LightnessOf(const Rgb& colour) { return (colour.red + colour.green + colour.blue) / (3.0 * 255); }

Rgb RasterOperation(uint8_t operation, const Rgb& p, const Rgb& s, const Rgb& d) {
  return {PictureRop(operation, p.red, s.red, d.red), PictureRop(operation, p.green, s.green, d.green),
          PictureRop(operation, p.blue, s.blue, d.blue)};
}

// The sizes are computed from scale_, so it must stay declared before them in the class. A side
// has at least one pixel, and the pixels start white, the default of Rgb.
PagePicture::PagePicture(double widthDots, double heightDots, double dotsPerInch, double pixelsPerInch)
    : scale_(pixelsPerInch / dotsPerInch),
      width_(std::max(1, static_cast<int>(std::lround(widthDots * scale_)))),
      height_(std::max(1, static_cast<int>(std::lround(heightDots * scale_)))),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}

// A point off the picture reads as white, like unpainted paper.
Rgb PagePicture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

Rgb PagePicture::AtDots(double x, double y) const { return At(PixelOf(x), PixelOf(y)); }

// Rounds down rather than towards zero, so a point just left of or above the page gives -1 and is
// off the picture instead of landing in pixel 0.
int PagePicture::PixelOf(double dots) const { return static_cast<int>(std::floor(dots * scale_)); }

void PagePicture::Set(int x, int y, const Rgb& colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = colour;
}

// The pixel's present colour is the destination, so the order of such calls matters.
void PagePicture::CombinePixel(int x, int y, uint8_t operation, const Rgb& texture, const Rgb& source) {
  Set(x, y, RasterOperation(operation, texture, source, At(x, y)));
}

// Scan lines through pixel centres; each crossing edge counts by its direction.
PaintedArea PagePicture::FillPolygons(const std::vector<std::vector<DotPoint>>& outlines, bool evenOdd,
                                      const Rgb& colour) {
  return FillPolygons(outlines, evenOdd, [&colour](int, int) { return colour; });
}

PaintedArea PagePicture::FillPolygons(const std::vector<std::vector<DotPoint>>& outlines, bool evenOdd,
                                      const PixelColour& colour) {
  PaintedArea painted;
  std::vector<PictureEdge> edges;
  for (const std::vector<DotPoint>& outline : outlines) {
    for (size_t i = 0; i < outline.size(); ++i) {
      const DotPoint& a = outline[i];
      // The modulo joins the last point to the first, so outlines need not repeat their start.
      const DotPoint& b = outline[(i + 1) % outline.size()];
      // A horizontal edge crosses no scan line, and leaving it out keeps the division by the
      // height below from dividing by zero.
      if (a.y == b.y) continue;
      edges.push_back({a.x * scale_, a.y * scale_, b.x * scale_, b.y * scale_, a.y < b.y ? 1 : -1});
    }
  }
  if (edges.empty()) return painted;
  double top = edges.front().y0;
  double bottom = top;
  for (const PictureEdge& e : edges) {
    top = std::min({top, e.y0, e.y1});
    bottom = std::max({bottom, e.y0, e.y1});
  }
  // Rows are clipped to the picture here, so a shape reaching far off the page costs no extra scan
  // lines.
  const int firstRow = std::max(0, static_cast<int>(std::floor(top)));
  const int lastRow = std::min(height_ - 1, static_cast<int>(std::ceil(bottom)));
  std::vector<std::pair<double, int>> crossings;
  for (int row = firstRow; row <= lastRow; ++row) {
    const double y = row + 0.5;
    crossings.clear();
    for (const PictureEdge& e : edges) {
      const double low = std::min(e.y0, e.y1);
      const double high = std::max(e.y0, e.y1);
      // The upper end belongs to the edge and the lower end does not. Where two edges meet at a
      // scan line on the way down, the crossing is therefore counted once, not twice.
      if (y < low || y >= high) continue;
      crossings.emplace_back(e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.direction);
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      // Even-odd counts the crossings so far; non-zero adds their directions, so two nested
      // outlines running the same way leave no hole.
      winding += evenOdd ? 1 : crossings[i].second;
      const bool inside = evenOdd ? (winding % 2) != 0 : winding != 0;
      if (!inside) continue;
      // Paints the pixels whose centres lie between the two crossings: from 2.0 to 5.0 these are
      // pixels 2, 3 and 4.
      const int from = std::max(0, static_cast<int>(std::ceil(crossings[i].first - 0.5)));
      const int to = std::min(width_ - 1, static_cast<int>(std::floor(crossings[i + 1].first - 0.5)));
      for (int x = from; x <= to; ++x) {
        // The colour is asked before the pixel is overwritten, so a callback may still read what
        // was there.
        const Rgb pixel = colour(x, row);
        Set(x, row, pixel);
        painted.lightness += LightnessOf(pixel);
        ++painted.pixels;
      }
    }
  }
  return painted;
}

PaintedArea PagePicture::StrokePolyline(const std::vector<DotPoint>& points, double width, const PixelColour& colour) {
  PaintedArea painted;
  // At least one pixel wide, so that a thin line shows.
  const double half = std::max(width / 2, 0.5 / scale_);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const DotPoint& a = points[i];
    const DotPoint& b = points[i + 1];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // (nx, ny) points across the segment and (ex, ey) along it, both half a width long. A line
    // from (0, 0) to (10, 0) of width 2 fills from (-1, -1) to (11, 1), so each end reaches half a
    // width further. A segment of no length becomes a square.
    const double nx = length == 0 ? half : -(b.y - a.y) / length * half;
    const double ny = length == 0 ? 0 : (b.x - a.x) / length * half;
    const double ex = length == 0 ? 0 : (b.x - a.x) / length * half;
    const double ey = length == 0 ? half : (b.y - a.y) / length * half;
    // Each segment is a fill of its own, so pixels where two of them meet are painted and counted
    // for both.
    painted.Add(FillPolygons({{{a.x - ex + nx, a.y - ey + ny},
                               {b.x + ex + nx, b.y + ey + ny},
                               {b.x + ex - nx, b.y + ey - ny},
                               {a.x - ex - nx, a.y - ey - ny}}},
                             false, colour));
  }
  return painted;
}

bool PagePicture::SavePng(const std::string& path, std::string& problem) const {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    problem = "cannot create " + path;
    return false;
  }
  // Everything the writing needs lives before the jump point, so that a failure that
  // jumps back skips no object's end.
  std::vector<uint8_t> row(static_cast<size_t>(width_) * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  // When a libpng call below fails, it jumps back here and setjmp returns non-zero. Testing info
  // first also covers a failed creation and keeps png_jmpbuf from being used on a null png.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    problem = "libpng could not write " + path;
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Rgb pixel = At(x, y);
      row[static_cast<size_t>(x) * 3] = pixel.red;
      row[static_cast<size_t>(x) * 3 + 1] = pixel.green;
      row[static_cast<size_t>(x) * 3 + 2] = pixel.blue;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  // Frees libpng's structures while the file is still open; the file closes when the function
  // returns.
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace pcl5test
