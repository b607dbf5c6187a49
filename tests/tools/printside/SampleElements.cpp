/*
 * Works out what one page of the sample document should show and compares it with what was found
 * on a rendering. SampleElements derives a box and a colour for each drawn item from the layout,
 * measuring text by the ink of the real fonts and curves by sampling, and passes each box through
 * the page placement. CompareElement then judges one expected item against one found item and
 * describes any difference in words.
 */
#include "SampleElements.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "FreeTypeGlyphs.h"

namespace printsidetest {

namespace {

using printside::SampleDocument;
using printside::SampleLayout;
using Kind = SampleElement::Kind;

Rgb Of(const SampleDocument::Colour& colour) { return {colour.red, colour.green, colour.blue}; }

// Multiplying by 1.0 makes each coordinate a double, since brace initialisation refuses a
// narrowing conversion from an integer variable.
Box OfRect(const GRect& rect) { return {1.0 * rect.left, 1.0 * rect.top, 1.0 * rect.right, 1.0 * rect.bottom}; }

Box OfPoint(const GPoint& point) { return {1.0 * point.x, 1.0 * point.y, 1.0 * point.x, 1.0 * point.y}; }

// The ink extent is relative to the start point: a top of -40 for text starting at y 300 puts the
// box's top at 260.
Box TextBox(const FreeTypeGlyphs& face, const std::u16string& text, const GPoint& start, int em) {
  const FreeTypeGlyphs::Extent ink = face.InkExtent(text, em);
  return {start.x + ink.left, start.y + ink.top, start.x + ink.right, start.y + ink.bottom};
}

// Needs at least one point, as the first seeds the box; starting from a zero box would wrongly
// pull in the origin.
Box PointsBox(const std::vector<GPoint>& points) {
  Box box = OfPoint(points[0]);
  for (const GPoint& point : points) box = box.United(OfPoint(point));
  return box;
}

// The extent of a run of cubic Bezier segments (start, then three points a segment).
Box CurveBox(const std::vector<GPoint>& points) {
  // Control points are not united directly, because the curve need not reach them: with y values
  // 0, 100, 100, 0 it peaks at 75, met at step 128.
  constexpr int kSteps = 256;
  Box box = OfPoint(points[0]);
  // Each segment starts on the last point of the one before: seven points give segments at 0 and
  // 3. Leftover points that make no whole segment are ignored.
  for (size_t at = 0; at + 3 < points.size(); at += 3) {
    for (int step = 0; step <= kSteps; ++step) {
      const double t = static_cast<double>(step) / kSteps;
      const double u = 1 - t;
      const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
      const double x = a * points[at].x + b * points[at + 1].x + c * points[at + 2].x + d * points[at + 3].x;
      const double y = a * points[at].y + b * points[at + 1].y + c * points[at + 2].y + d * points[at + 3].y;
      box = box.United({x, y, x, y});
    }
  }
  return box;
}

}  // namespace

Box Box::United(const Box& other) const {
  return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
          std::max(bottom, other.bottom)};
}

// The largest shift of a single edge, not the gap between the boxes: one edge off by 5 gives 5
// even if the other three agree.
double Box::EdgeDistance(const Box& other) const {
  return std::max({std::fabs(left - other.left), std::fabs(top - other.top), std::fabs(right - other.right),
                   std::fabs(bottom - other.bottom)});
}

// Each channel is judged alone and the limit is inclusive: with tolerance 8, 30 matches 38 but not
// 39.
bool Rgb::Near(const Rgb& other, int tolerance) const {
  return std::abs(red - other.red) <= tolerance && std::abs(green - other.green) <= tolerance &&
         std::abs(blue - other.blue) <= tolerance;
}

Rgb SampleImagePixel(int x, int y) {
  static const std::vector<uint8_t> pixels = SampleDocument::ImagePixels();
  // Rows follow each other without padding, three bytes a pixel. Nothing checks the range, so x
  // and y must lie inside the image.
  const size_t at = (static_cast<size_t>(y) * SampleDocument::kImageWidth + static_cast<size_t>(x)) * 3;
  return {pixels[at + 2], pixels[at + 1], pixels[at]};  // stored blue, green, red
}

std::vector<SampleElement> SampleElements(const SampleLayout& layout, int32_t page, int32_t pages,
                                          const PagePlacement& placement) {
  const FreeTypeGlyphs sans(kSansFile);
  const FreeTypeGlyphs serif(kSerifFile);
  // Without both fonts the list is empty, so a caller that only loops over it would compare
  // nothing.
  if (!sans.ok() || !serif.ok()) return {};
  std::vector<SampleElement> elements;
  const auto add = [&](std::string name, Kind kind, const Box& box, const Rgb& colour) {
    // The one place where layout coordinates become page coordinates; boxes handed to add must not
    // be placed beforehand.
    elements.push_back({std::move(name), kind, placement.Place(box), colour});
  };
  add("title", Kind::kText, TextBox(sans, SampleDocument::TitleText(), layout.title, layout.titleSize),
      Of(SampleDocument::kTitleColour));
  GPoint line = layout.firstLine;
  int number = 1;
  for (const std::u16string& text : SampleDocument::BodyLines()) {
    add("body line " + std::to_string(number++), Kind::kText, TextBox(serif, text, line, layout.bodySize),
        Of(SampleDocument::kTextColour));
    // Line n, counted from 1, starts at firstLine.y + (n - 1) * lineStep.
    line.y = static_cast<int16_t>(line.y + layout.lineStep);
  }
  // A stroke is centred on its path, so half the pen lies outside: with a pen of 6, a left edge at
  // 100 has ink from 97.
  const double halfPen = layout.penWidth / 2.0;
  add("filled rectangle", Kind::kFill, OfRect(layout.filledRectangle), Of(SampleDocument::kFilledRectangleColour));
  add("stroked rectangle", Kind::kStroke, OfRect(layout.strokedRectangle).Grown(halfPen),
      Of(SampleDocument::kStrokedRectangleColour));
  add("polygon", Kind::kFill, PointsBox(layout.polygon), Of(SampleDocument::kPolygonColour));
  add("curve", Kind::kStroke, CurveBox(layout.curve).Grown(halfPen), Of(SampleDocument::kCurveColour));
  // An image has no single colour, so its pixel at (0, 0) stands for it.
  add("image", Kind::kImage, OfRect(layout.image), SampleImagePixel(0, 0));
  add("page number", Kind::kText,
      TextBox(sans, SampleDocument::PageNumberText(page, pages), layout.footer, layout.footerSize),
      Of(SampleDocument::kTextColour));
  return elements;
}

// An empty string means a match. Position and colour must both be within their tolerances, and a
// mismatch in either reports both.
std::string CompareElement(const SampleElement& expected, const std::optional<FoundElement>& found,
                           double tolerance, int colourTolerance) {
  std::ostringstream problem;
  const auto print = [&problem](const Box& box) {
    problem << "(" << box.left << ", " << box.top << ") - (" << box.right << ", " << box.bottom << ")";
  };
  if (!found) {
    problem << expected.name << ": no ink found near ";
    print(expected.box);
    return problem.str();
  }
  const bool placed = expected.box.EdgeDistance(found->box) <= tolerance;
  const bool coloured = expected.colour.Near(found->colour, colourTolerance);
  if (placed && coloured) return {};
  problem << expected.name << ": expected ";
  print(expected.box);
  problem << " in " << expected.colour.red << "," << expected.colour.green << "," << expected.colour.blue
          << ", found ";
  print(found->box);
  problem << " in " << found->colour.red << "," << found->colour.green << "," << found->colour.blue;
  return problem.str();
}

}  // namespace printsidetest
