#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "writers/pcl5/reader/PagePicture.h"
#include "writers/pcl5/reader/Pcl5Reader.h"

// Prints a parsed PCL 5 stream as a printer's interpreter does, from the languages' public
// definitions: the paper and its orientation, the logical page with its offset from the
// paper's edge, the PCL cursor in the unit of measure, palettes and the foreground colour,
// the raster operation and the transparency modes, raster images (scaled, in every
// compression mode a writer may choose) and the vector language inside its picture frame
// (scaling, pens, polygon buffer, fills and strokes), and what paints: the foreground,
// shadings, and user-defined patterns from the data downloaded for them, in PCL and as the
// vector language's fill types and screened vectors; a user pattern selected that was never
// downloaded paints as the printer does, solid in the foreground or pen colour, and is
// recorded. Each page becomes a picture, and
// every element painted on it is kept with its box in page dots and its colour, so that
// a test can say where each element of a document landed. Text is located, not drawn:
// each character's reference point, font height and colour.
namespace pcl5test {

// A box in page dots; empty (right left of left) until a point is added.
struct DotBox {
  double left = 0;
  double top = 0;
  double right = -1;
  double bottom = -1;

  void Add(const DotPoint& point);
  void Add(const DotBox& box);
  bool Empty() const { return right < left; }
};

struct PaintedElement {
  enum class Kind { kFill, kStroke, kImage, kText };
  Kind kind = Kind::kFill;
  DotBox box;
  Rgb colour;  // a pattern's or shading's: its mean over one cell
  // What it painted on the picture (a text's: the marks of its characters).
  PaintedArea painted;
  // kText: the characters, each with its reference point (the first one is the box's
  // left and baseline), and the font height in points.
  std::string text;
  std::vector<DotPoint> characters;
  double pointSize = 0;
  // kImage: the source pixels as the raster operation painted them on white.
  int pixelWidth = 0;
  int pixelHeight = 0;
  std::vector<Rgb> pixels;
};

struct PrintedPage {
  int paperCode = 2;
  int orientation = 0;
  double widthDots = 0;  // the page as its orientation sets it
  double heightDots = 0;
  std::unique_ptr<PagePicture> picture;
  std::vector<PaintedElement> elements;
};

// A user-defined pattern selected for painting (PCL's pattern type 4, the vector language's
// fill type or screened vector 22), with whether the job had downloaded it by then.
struct PatternSelection {
  int id = 0;
  bool downloaded = false;
  std::string command;  // the selecting command, readable
  size_t offset = 0;
};

struct Printout {
  double dotsPerInch = 300;  // the unit of measure
  std::vector<PrintedPage> pages;
  std::vector<PatternSelection> patternSelections;
  std::string error;  // the first command the interpreter could not follow

  bool ok() const { return error.empty(); }
};

// Interprets the whole stream; pages are pictured at pixelsPerInch.
Printout Interpret(const Parsed& parsed, double pixelsPerInch);

}  // namespace pcl5test
