#pragma once

#include <cstdint>
#include <functional>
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

// What a painting operation put on the picture: the lightness of every pixel it painted
// (0 black to 1 white, the mean of red, green and blue) summed, and the pixels.
struct PaintedArea {
  double lightness = 0;
  long pixels = 0;

  void Add(const PaintedArea& other) {
    lightness += other.lightness;
    pixels += other.pixels;
  }
  // The mean lightness of what was painted; 1 (white) when nothing was.
  double Mean() const { return pixels == 0 ? 1 : lightness / static_cast<double>(pixels); }
};

double LightnessOf(const Rgb& colour);

// The ternary raster operation on one colour: texture (pattern) p, source s, destination d.
Rgb RasterOperation(uint8_t operation, const Rgb& p, const Rgb& s, const Rgb& d);

class PagePicture {
 public:
  // The colour a painting operation gives the picture's pixel (x, y).
  using PixelColour = std::function<Rgb(int x, int y)>;

  // A page of the size in dots at the job's resolution, pictured at pixelsPerInch.
  PagePicture(double widthDots, double heightDots, double dotsPerInch, double pixelsPerInch);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgb At(int x, int y) const;
  // The pixel that covers the page point.
  Rgb AtDots(double x, double y) const;

  // Fills the outlines (each closed) by the even-odd rule or the non-zero winding rule.
  PaintedArea FillPolygons(const std::vector<std::vector<DotPoint>>& outlines, bool evenOdd, const Rgb& colour);
  PaintedArea FillPolygons(const std::vector<std::vector<DotPoint>>& outlines, bool evenOdd, const PixelColour& colour);
  // Strokes the polyline with the width in dots (each segment as a quadrilateral).
  PaintedArea StrokePolyline(const std::vector<DotPoint>& points, double width, const PixelColour& colour);
  // Paints one pixel through the raster operation with the texture colour.
  void CombinePixel(int x, int y, uint8_t operation, const Rgb& texture, const Rgb& source);
  int PixelOf(double dots) const;
  // The page dots one pixel spans on each axis.
  double DotsPerPixel() const { return 1 / scale_; }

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
