#pragma once
// What the sample document draws on a page, element by element, with the box each covers
// on the paper and its colour: what a reader of a printed job checks the job against,
// whatever the printer's language.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "printside/SampleDocument.h"

namespace printsidetest {

// A box on the paper in dots of the job's resolution, from the paper's top left (as the
// page is seen in its orientation): left and top included, right and bottom excluded.
struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;

  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  Box Grown(double by) const { return {left - by, top - by, right + by, bottom + by}; }
  bool Overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  Box United(const Box& other) const;
  // The largest distance between an edge of this box and the same edge of the other.
  double EdgeDistance(const Box& other) const;
};

struct Rgb {
  int red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
  // Each component within `tolerance` of the other's.
  bool Near(const Rgb& other, int tolerance) const;
};

// Where a page the document drew lies on the paper: a drawing point (x, y) of the page
// (from its printable area's top left) lands at origin + scale * (x, y).
struct PagePlacement {
  double originX = 0;
  double originY = 0;
  double scale = 1.0;

  Box Place(const Box& box) const {
    return {originX + scale * box.left, originY + scale * box.top, originX + scale * box.right,
            originY + scale * box.bottom};
  }
};

struct SampleElement {
  enum class Kind { kText, kFill, kStroke, kImage };
  std::string name;
  Kind kind = Kind::kFill;
  Box box;     // the ink's extent on the paper
  Rgb colour;  // the ink's colour; an image's is its top left pixel
};

// The elements of page `page` (from 1) of a document of `pages` pages laid out as `layout`,
// at their places on the paper: the title, each body line, the filled and stroked
// rectangles, the polygon, the curve, the image and the page number. Text boxes are the
// ink of the machine's font files for the document's faces (FreeType); empty when a
// font file cannot be read.
std::vector<SampleElement> SampleElements(const printside::SampleLayout& layout, int32_t page, int32_t pages,
                                          const PagePlacement& placement);

// The image's pixel at column x, row y (from the top left) as drawn.
Rgb SampleImagePixel(int x, int y);

// One element as a reader found it on the paper: its box and its colour (an image's: its top
// left pixel); nothing when it found no ink of it.
struct FoundElement {
  Box box;
  Rgb colour;
};

// Compares what a reader found with what the document drew: an empty string when the box
// lies within `tolerance` dots and the colour within `colourTolerance`, else what differs.
std::string CompareElement(const SampleElement& expected, const std::optional<FoundElement>& found,
                           double tolerance, int colourTolerance);

}  // namespace printsidetest
