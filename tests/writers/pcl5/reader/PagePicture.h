#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A printed page as a printer's interpreter paints it: 8-bit RGB pixels on white at a low
// resolution, painted through the raster operations of the page-description languages
// (bitwise on red, green and blue, 1 bits white). Coordinates are page dots at the job's
// resolution; the picture maps them onto its own pixels.
namespace pcl5test {

struct Rgb {
  uint8_t red = 255;
  uint8_t green = 255;
  uint8_t blue = 255;

  bool operator==(const Rgb&) const = default;
  bool IsWhite() const { return red == 255 && green == 255 && blue == 255; }
};

struct DotPoint {
  double x = 0;
  double y = 0;
};

// The ternary raster operation on one colour: texture (pattern) p, source s, destination d.
Rgb RasterOperation(uint8_t operation, const Rgb& p, const Rgb& s, const Rgb& d);

class PagePicture {
 public:
  // A page of the size in dots at the job's resolution, pictured at pixelsPerInch.
  PagePicture(double widthDots, double heightDots, double dotsPerInch, double pixelsPerInch);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgb At(int x, int y) const;
  // The pixel that covers the page point.
  Rgb AtDots(double x, double y) const;

  // Fills the outlines (each closed) by the even-odd rule or the non-zero winding rule.
  void FillPolygons(const std::vector<std::vector<DotPoint>>& outlines, bool evenOdd, const Rgb& colour);
  // Strokes the polyline with the width in dots (each segment as a quadrilateral).
  void StrokePolyline(const std::vector<DotPoint>& points, double width, const Rgb& colour);
  // Paints one pixel through the raster operation with the texture colour.
  void CombinePixel(int x, int y, uint8_t operation, const Rgb& texture, const Rgb& source);
  int PixelOf(double dots) const;

  // Writes the picture as a PNG file; false with the reason when it cannot.
  bool SavePng(const std::string& path, std::string& problem) const;

 private:
  void Set(int x, int y, const Rgb& colour);

  double scale_;  // pixels per dot
  int width_;
  int height_;
  std::vector<Rgb> pixels_;
};

}  // namespace pcl5test
