#pragma once
// Follows a parsed PCL XL stream (XLReader) as an interpreter does, without drawing pixels:
// the page transform (default CTM, origin, rotation, scale), the cursor, the brush and pen,
// the raster operation, the downloaded fonts and the paths; and locates what each painting
// operation puts on the page. Written for the tests from the format's public definition,
// sharing nothing with the writer.

#include <cstdint>
#include <string>
#include <vector>

#include "writers/pclxl/XLReader.h"

namespace xltest {

// One painting operation's ink on the page, in the session's units from the page's top
// left as the page is oriented.
struct Mark {
  enum class Kind { kFill, kStroke, kText, kImage };
  Kind kind = Kind::kFill;
  double left = 0, top = 0, right = 0, bottom = 0;
  // The colour painted: the raster operation applied to the source (black for paths and
  // text, an image's top left pixel for an image), the brush or pen as pattern, on white.
  int red = 255, green = 255, blue = 255;
  // Whether anything shows: the operation leaves something other than the white page.
  bool visible = false;
  size_t offset = 0;  // of the operator that painted
};

struct PaintedPage {
  int orientation = 0;  // the BeginPage's Orientation
  std::vector<Mark> marks;
};

// The marks of every page of the stream, in the order painted.
std::vector<PaintedPage> Paint(const Parsed& parsed);

// A ROP3 applied bitwise to one colour component of destination, source and pattern.
uint8_t ApplyRop3(uint8_t rop, uint8_t destination, uint8_t source, uint8_t pattern);

// At least `want` bytes (or all there are) of PackBits data: a count byte n below 128
// copies n + 1 bytes, above 128 repeats the next byte 257 - n times.
std::vector<uint8_t> UnpackBits(const std::vector<uint8_t>& data, size_t want);

// Up to `rows` delta-row compressed rows of `data`, each applied to `seed` (the row before)
// and appended to `out`. Each row starts with its 16-bit length; each command byte replaces
// (bits 7-5) + 1 bytes at an offset (bits 4-0, 31 continued by further bytes while they are
// 255) after the last byte replaced.
void DecodeDeltaRows(const std::vector<uint8_t>& data, size_t rows, std::vector<uint8_t>& seed,
                     std::vector<uint8_t>& out);

}  // namespace xltest
