/*
 * Replays a parsed PCL XL stream and reports, page by page, what each painting operator would
 * leave: a bounding box, a colour and the operator's offset, not pixels. Painter takes the
 * operations in order; state operators change the current graphics state, path operators grow a
 * box in page units, and paint operators turn the box and the state into a Mark. Fonts are
 * gathered as they are downloaded, since text boxes need their glyph sizes. The two decoders at
 * the end unpack image data and work without a Painter.
 */
#include "writers/pclxl/XLPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

namespace xltest {
namespace painting {

// Attribute ids of the format.
constexpr uint16_t kPaletteData = 0x06, kGrayLevel = 0x09, kRGBColor = 0x0B, kNullBrush = 0x04, kNullPen = 0x05;
constexpr uint16_t kColorSpace = 0x03, kOrientation = 0x28, kPageAngle = 0x29, kPageOrigin = 0x2A;
constexpr uint16_t kPageScale = 0x2B, kROP3 = 0x2C, kBoundingBox = 0x42, kEndPoint = 0x45, kPenWidth = 0x4B;
constexpr uint16_t kPoint = 0x4C, kNumberOfPoints = 0x4D, kPointType = 0x50, kControlPoint1 = 0x51;
constexpr uint16_t kControlPoint2 = 0x52, kColorDepth = 0x62, kColorMapping = 0x64, kCompressMode = 0x65;
constexpr uint16_t kDestinationSize = 0x67, kSourceWidth = 0x6C, kStartLine = 0x6D, kCharCode = 0xA2;
constexpr uint16_t kCharSize = 0xA6, kFontName = 0xA8, kTextData = 0xAB, kXSpacingData = 0xAF;

// In ApplyRop3 this code gives source OR pattern, whatever the destination holds. A black source
// therefore lets the brush colour through, and a white source stays white.
constexpr uint8_t kDefaultRop = 252;
constexpr int kWhite = 255;
constexpr int kBezierSteps = 64;

struct Point {
  double x = 0, y = 0;
};

// The current transformation: page = (a x + c y + e, b x + d y + f).
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  Point Apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // This matrix with another applied to user space first.
  Matrix Then(const Matrix& inner) const {
    // With an origin of (100, 50) set first and a scale of 2 after it, the user point (10, 10) is
    // scaled to (20, 20) and then moved to (120, 70).
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b, a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
  }
  // The square root of the area factor, one figure for both directions: scales of 2 and 8 give 4.
  // The absolute value keeps it real for mirrored matrices.
  double Scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

// A null colour paints nothing of its own: PaintPath skips it, and MarkOf takes it as a white
// pattern.
struct Colour {
  bool null = true;
  std::array<uint8_t, 3> rgb{255, 255, 255};
};

// PushGS and PopGS copy this as a whole, with the cursor, font and palette. The current path is
// kept outside it, so PopGS does not bring back an earlier path.
struct GraphicState {
  Matrix ctm;
  Colour brush{false, {0, 0, 0}};
  Colour pen{false, {0, 0, 0}};
  double penWidth = 1;
  uint8_t rop = kDefaultRop;
  // ReadImage takes 2 as three components for each colour and other values as one.
  int colourSpace = 2;
  std::vector<uint8_t> palette;
  Point cursor;
  std::string font;
  double charSize = 0;
};

// A box on the page, growing as points are added.
struct Extent {
  bool empty = true;
  double left = 0, top = 0, right = 0, bottom = 0;

  void Add(Point p) {
    // The first point sets all four edges. Without the flag, the zeros would pull the box towards
    // the page origin.
    if (empty) {
      left = right = p.x;
      top = bottom = p.y;
      empty = false;
      return;
    }
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
};

// A downloaded TrueType font: its em and each character's ink box in font units (y up)
// and advance.
struct Glyph {
  // Stays false for a character without an outline, which then moves the pen but adds nothing to
  // the ink box.
  bool inked = false;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int advance = 0;
};
struct Font {
  // Grows with each ReadFontHeader and is read at EndFontHeader, when it is complete.
  std::vector<uint8_t> header;
  int unitsPerEm = 0;
  std::map<uint32_t, Glyph> glyphs;
};

int BigEndian16(const std::vector<uint8_t>& bytes, size_t at, bool isSigned) {
  // Reading past the end gives 0, so callers need no bounds check of their own for short data.
  if (at + 2 > bytes.size()) return 0;
  const int value = bytes[at] << 8 | bytes[at + 1];
  // Two's complement by hand: 0xFFFE is 65534, and less 65536 that is -2.
  return isSigned && value >= 0x8000 ? value - 0x10000 : value;
}

uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
  if (at + 4 > bytes.size()) return 0;
  // The bytes are widened to unsigned first, since the top one shifted by 24 could reach the sign
  // bit of an int.
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// The em of a format 0 font header: its segments follow the 8 bytes of the header, each a
// two-letter name and a 32-bit size; the GT segment holds a TrueType table directory whose
// 'head' table has the units per em at byte 18.
int UnitsPerEm(const std::vector<uint8_t>& header) {
  size_t at = 8;
  while (at + 6 <= header.size()) {
    const int name = BigEndian16(header, at, false);
    const uint32_t size = BigEndian32(header, at + 2);
    const size_t data = at + 6;
    if (name == ('G' << 8 | 'T')) {
      const int tables = BigEndian16(header, data + 4, false);
      for (int i = 0; i < tables; ++i) {
        // The table directory has 12 bytes of its own and then 16 for each table: tag, checksum,
        // offset and length. The offset, at byte 8 of the entry, counts from the start of the
        // segment's data.
        const size_t entry = data + 12 + static_cast<size_t>(i) * 16;
        if (entry + 16 > header.size()) break;
        if (std::equal(header.begin() + static_cast<ptrdiff_t>(entry), header.begin() + static_cast<ptrdiff_t>(entry + 4),
                       "head")) {
          return BigEndian16(header, data + BigEndian32(header, entry + 8) + 18, false);
        }
      }
      // A segment without a 'head' table gives 0, and PaintText makes no mark for a font whose em
      // is 0.
      return 0;
    }
    // A segment at byte 8 with 10 bytes of data puts the next one at 8 + 6 + 10 = 24. Each turn
    // moves on by at least the 6 header bytes, so the loop ends even for empty segments.
    at = data + size;
  }
  return 0;
}

// A TrueType character of format 1: a header of 6 bytes in class 0 (format, class, size,
// glyph id), 10 in class 1 (left side bearing and advance before the glyph id) and 12 in
// class 2 (and the top side bearing), then the glyph, whose first ten bytes are the
// contour count and the ink box.
Glyph GlyphOf(const std::vector<uint8_t>& data) {
  Glyph glyph;
  constexpr size_t kHeaderSizes[] = {6, 10, 12};
  if (data.size() < 2 || data[0] != 1 || data[1] > 2) return glyph;
  const size_t start = kHeaderSizes[data[1]];
  if (data[1] >= 1) glyph.advance = BigEndian16(data, 6, false);
  // Too short to hold an ink box: the glyph stays without ink but keeps the advance read above.
  if (data.size() < start + 10) return glyph;
  glyph.inked = true;
  // The box starts after the two-byte contour count. Its values are signed, as glyphs can reach
  // below the baseline or left of their origin.
  glyph.xMin = BigEndian16(data, start + 2, true);
  glyph.yMin = BigEndian16(data, start + 4, true);
  glyph.xMax = BigEndian16(data, start + 6, true);
  glyph.yMax = BigEndian16(data, start + 8, true);
  return glyph;
}

std::string TextOf(const Attribute* attribute) {
  std::string text;
  if (attribute != nullptr) {
    // The reader gives attribute values as numbers; here each one is a character. A missing
    // attribute gives an empty string.
    for (const double number : attribute->value.numbers) text.push_back(static_cast<char>(number));
  }
  return text;
}

std::optional<Point> XY(const Operation& operation, uint16_t id) {
  const Attribute* attribute = operation.Find(id);
  if (attribute == nullptr || attribute->value.numbers.size() < 2) return std::nullopt;
  return Point{attribute->value.numbers[0], attribute->value.numbers[1]};
}

double NumberOr(const Operation& operation, uint16_t id, double otherwise) {
  const Attribute* attribute = operation.Find(id);
  return attribute == nullptr || attribute->value.numbers.empty() ? otherwise : attribute->value.numbers[0];
}

// The points embedded after a path operator: NumberOfPoints pairs of PointType values
// (0 ubyte, 1 sbyte, 2 uint16, 3 sint16), little-endian.
std::vector<Point> EmbeddedPoints(const Operation& operation) {
  std::vector<Point> points;
  const auto count = static_cast<size_t>(NumberOr(operation, kNumberOfPoints, 0));
  const int type = static_cast<int>(NumberOr(operation, kPointType, 0));
  const size_t size = type <= 1 ? 1 : 2;
  const auto value = [&](size_t at) -> double {
    if (size == 1) return type == 1 ? static_cast<int8_t>(operation.data[at]) : operation.data[at];
    const int raw = operation.data[at] | operation.data[at + 1] << 8;
    return type == 3 && raw >= 0x8000 ? raw - 0x10000 : raw;
  };
  // Stops at the last whole pair, even if the stream announced more. Ten bytes of 16-bit values
  // with a count of 3 give two points, since the third would need 12.
  for (size_t i = 0; i < count && (2 * i + 2) * size <= operation.data.size(); ++i) {
    points.push_back({value(2 * i * size), value((2 * i + 1) * size)});
  }
  return points;
}

Colour ColourOf(const Operation& operation) {
  // The null attributes win over a colour in the same operation. A gray level is spread over all
  // three channels, and a source with none of these attributes gives the null colour as well.
  if (operation.Find(kNullBrush) != nullptr || operation.Find(kNullPen) != nullptr) return Colour{true, {255, 255, 255}};
  if (const Attribute* rgb = operation.Find(kRGBColor); rgb != nullptr && rgb->value.numbers.size() >= 3) {
    return Colour{false, {static_cast<uint8_t>(rgb->value.numbers[0]), static_cast<uint8_t>(rgb->value.numbers[1]),
                          static_cast<uint8_t>(rgb->value.numbers[2])}};
  }
  if (const Attribute* gray = operation.Find(kGrayLevel); gray != nullptr && !gray->value.numbers.empty()) {
    const auto level = static_cast<uint8_t>(gray->value.numbers[0]);
    return Colour{false, {level, level, level}};
  }
  return Colour{true, {255, 255, 255}};
}

// The first delta-row compressed row, against a seed row of zeros.
std::vector<uint8_t> FirstDeltaRow(const std::vector<uint8_t>& data, size_t want) {
  std::vector<uint8_t> row(want, 0);
  std::vector<uint8_t> unused;
  // The seed row is updated in place, so after one row it holds the decoded bytes and the separate
  // output is not needed.
  DecodeDeltaRows(data, 1, row, unused);
  return row;
}

// Collects pages over one run; fonts, path and saved states live as long as the object, so each
// stream gets a new Painter.
class Painter {
 public:
  std::vector<PaintedPage> Run(const Parsed& parsed) {
    for (const Operation& operation : parsed.operations) Step(operation);
    return pages_;
  }

 private:
  void Step(const Operation& op) {
    const std::string name = OperatorName(op.op);
    if (name == "BeginPage") {
      // Colours, matrix and saved states start afresh on each page, but the fonts stay, so a later
      // page can select a font downloaded earlier.
      state_ = GraphicState();
      saved_.clear();
      pages_.push_back({static_cast<int>(NumberOr(op, kOrientation, 0)), {}});
    } else if (name == "PushGS") {
      saved_.push_back(state_);
    } else if (name == "PopGS" && !saved_.empty()) {
      // With nothing saved, the condition fails and the operator falls through to StepPathOrText,
      // which ignores it.
      state_ = saved_.back();
      saved_.pop_back();
    } else if (name == "SetPageDefaultCTM") {
      state_.ctm = Matrix();
    } else if (name == "SetPageOrigin") {
      const Point origin = XY(op, kPageOrigin).value_or(Point{});
      // Origin, rotation and scale are each applied to user space before what is already set, so
      // the order of these operators in the stream matters.
      state_.ctm = state_.ctm.Then({1, 0, 0, 1, origin.x, origin.y});
    } else if (name == "SetPageRotation") {
      const double angle = NumberOr(op, kPageAngle, 0) * M_PI / 180;
      // The angle comes in degrees. At 90 the user point (1, 0) lands on (0, 1), apart from a tiny
      // rounding error in the cosine.
      state_.ctm = state_.ctm.Then({std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0});
    } else if (name == "SetPageScale") {
      const Point scale = XY(op, kPageScale).value_or(Point{1, 1});
      state_.ctm = state_.ctm.Then({scale.x, 0, 0, scale.y, 0, 0});
    } else if (name == "SetROP") {
      state_.rop = static_cast<uint8_t>(NumberOr(op, kROP3, kDefaultRop));
    } else if (name == "SetColorSpace") {
      state_.colourSpace = static_cast<int>(NumberOr(op, kColorSpace, 2));
      const Attribute* palette = op.Find(kPaletteData);
      // Cleared even when the operator brings no palette, so that colours of an earlier space are
      // not used for a later image.
      state_.palette.clear();
      if (palette != nullptr) {
        for (const double value : palette->value.numbers) state_.palette.push_back(static_cast<uint8_t>(value));
      }
    } else if (name == "SetBrushSource") {
      state_.brush = ColourOf(op);
    } else if (name == "SetPenSource") {
      state_.pen = ColourOf(op);
    } else if (name == "SetPenWidth") {
      state_.penWidth = NumberOr(op, kPenWidth, 1);
    } else if (name == "SetCursor") {
      state_.cursor = XY(op, kPoint).value_or(state_.cursor);
    } else if (name == "SetCursorRel") {
      const Point by = XY(op, kPoint).value_or(Point{});
      state_.cursor = {state_.cursor.x + by.x, state_.cursor.y + by.y};
    } else {
      StepPathOrText(op, name);
    }
  }

  void StepPathOrText(const Operation& op, const std::string& name) {
    if (name == "NewPath") {
      // The path is emptied here and not by PaintPath, so a path painted twice gives its marks
      // twice.
      path_ = Extent();
    } else if (name == "RectanglePath") {
      const Attribute* box = op.Find(kBoundingBox);
      if (box != nullptr && box->value.numbers.size() >= 4) {
        const auto& n = box->value.numbers;
        // All four corners are needed once the page is turned. At 45 degrees the corners (0, 0)
        // and (1, 1) both land on x = 0, and those two alone would give a box without width.
        for (const Point corner : {Point{n[0], n[1]}, Point{n[2], n[1]}, Point{n[0], n[3]}, Point{n[2], n[3]}}) {
          AddToPath(corner);
        }
      }
    } else if (name == "LinePath" || name == "LineRelPath") {
      AddLines(op, name == "LineRelPath");
    } else if (name == "BezierPath" || name == "BezierRelPath") {
      AddCurves(op, name == "BezierRelPath");
    } else if (name == "PaintPath") {
      PaintPath(op);
    } else if (name == "BeginFontHeader" || name == "BeginChar") {
      // The read operators that follow find their font through this name, so it has to be set
      // before them.
      fontName_ = TextOf(op.Find(kFontName));
    } else if (name == "ReadFontHeader") {
      // Appended, because a header may arrive in several blocks.
      fonts_[fontName_].header.insert(fonts_[fontName_].header.end(), op.data.begin(), op.data.end());
    } else if (name == "EndFontHeader") {
      fonts_[fontName_].unitsPerEm = UnitsPerEm(fonts_[fontName_].header);
    } else if (name == "ReadChar") {
      fonts_[fontName_].glyphs[static_cast<uint32_t>(NumberOr(op, kCharCode, 0))] = GlyphOf(op.data);
    } else if (name == "SetFont") {
      state_.font = TextOf(op.Find(kFontName));
      state_.charSize = NumberOr(op, kCharSize, 0);
    } else if (name == "Text") {
      PaintText(op);
    } else if (name == "BeginImage") {
      BeginImage(op);
    } else if (name == "ReadImage") {
      ReadImage(op);
    }
  }

  void AddToPath(Point user) {
    // The box is kept in page units and the cursor in user units. Points already added thus stay
    // in place when the matrix changes before the path is painted.
    path_.Add(state_.ctm.Apply(user));
    state_.cursor = user;
  }

  void AddLines(const Operation& op, bool relative) {
    // The cursor is where the first line starts, so it belongs to the box although the operator
    // does not repeat it.
    path_.Add(state_.ctm.Apply(state_.cursor));
    std::vector<Point> points = EmbeddedPoints(op);
    if (const auto end = XY(op, kEndPoint)) points.push_back(*end);
    // AddToPath moves the cursor, so each relative point counts from the one before: from (500,
    // 500), the steps (20, 60) and (60, 0) give (520, 560) and (580, 560).
    for (const Point p : points) AddToPath(relative ? Point{state_.cursor.x + p.x, state_.cursor.y + p.y} : p);
  }

  // Each segment's control and end points are relative to the segment's start when relative.
  void AddCurves(const Operation& op, bool relative) {
    path_.Add(state_.ctm.Apply(state_.cursor));
    std::vector<Point> points = EmbeddedPoints(op);
    const auto one = XY(op, kControlPoint1), two = XY(op, kControlPoint2), end = XY(op, kEndPoint);
    if (one && two && end) points.insert(points.end(), {*one, *two, *end});
    // Takes whole groups of two control points and an end point; a rest of one or two points is
    // dropped.
    for (size_t at = 0; at + 2 < points.size(); at += 3) {
      const Point p0 = state_.cursor;
      std::array<Point, 3> next{points[at], points[at + 1], points[at + 2]};
      if (relative) {
        for (Point& p : next) p = {p0.x + p.x, p0.y + p.y};
      }
      // Samples the curve so that the box fits the line and not its control points. From (0, 0) to
      // (100, 0) with controls at (0, 100) and (100, 100), it rises to 75 at t = 0.5, not to 100.
      // The start was added already, and the last step gives the exact end.
      for (int step = 1; step <= kBezierSteps; ++step) {
        const double t = static_cast<double>(step) / kBezierSteps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        path_.Add(state_.ctm.Apply({a * p0.x + b * next[0].x + c * next[1].x + d * next[2].x,
                                    a * p0.y + b * next[0].y + c * next[1].y + d * next[2].y}));
      }
      state_.cursor = next[2];
    }
  }

  // Paths and text paint a black source through the raster operation with the brush (or
  // pen) as pattern.
  Mark MarkOf(Mark::Kind kind, const Extent& extent, const Colour& pattern, const std::array<uint8_t, 3>& source,
              size_t offset) const {
    Mark mark;
    mark.kind = kind;
    mark.left = extent.left;
    mark.top = extent.top;
    mark.right = extent.right;
    mark.bottom = extent.bottom;
    mark.offset = offset;
    std::array<int, 3> painted{};
    for (size_t c = 0; c < 3; ++c) {
      const uint8_t patternValue = pattern.null ? kWhite : pattern.rgb[c];
      // Each mark is worked out as if on white paper, whatever earlier marks lie under it. With
      // the default operation and a black source, a brush value of 200 gives 200.
      painted[c] = ApplyRop3(state_.rop, kWhite, source[c], patternValue);
    }
    mark.red = painted[0];
    mark.green = painted[1];
    mark.blue = painted[2];
    // A mark that leaves the paper white in all three channels is kept in the list but counted as
    // not visible.
    mark.visible = !extent.empty && (painted[0] != kWhite || painted[1] != kWhite || painted[2] != kWhite);
    return mark;
  }

  void PaintPath(const Operation& op) {
    if (pages_.empty() || path_.empty) return;
    // Fill and stroke are separate marks with the same offset, the fill first.
    if (!state_.brush.null) pages_.back().marks.push_back(MarkOf(Mark::Kind::kFill, path_, state_.brush, {0, 0, 0}, op.offset));
    if (!state_.pen.null) {
      // Half the line lies on each side of the path: a pen of 4 under a scale of 2 widens the box
      // by 4 page units at each edge.
      const double half = state_.penWidth * state_.ctm.Scale() / 2;
      Extent stroked = path_;
      stroked.left -= half;
      stroked.top -= half;
      stroked.right += half;
      stroked.bottom += half;
      pages_.back().marks.push_back(MarkOf(Mark::Kind::kStroke, stroked, state_.pen, {0, 0, 0}, op.offset));
    }
  }

  void PaintText(const Operation& op) {
    const auto font = fonts_.find(state_.font);
    const Attribute* text = op.Find(kTextData);
    if (pages_.empty() || font == fonts_.end() || text == nullptr || font->second.unitsPerEm == 0) return;
    // Turns font units into user units: at a size of 100 and an em of 2048, a height of 1024
    // becomes 50.
    const double scale = state_.charSize / font->second.unitsPerEm;
    const Attribute* spacing = op.Find(kXSpacingData);
    Extent ink;
    double pen = 0;
    for (size_t i = 0; i < text->value.numbers.size(); ++i) {
      const auto glyph = font->second.glyphs.find(static_cast<uint32_t>(text->value.numbers[i]));
      if (glyph != font->second.glyphs.end() && glyph->second.inked) {
        const Glyph& g = glyph->second;
        // Font units count upwards and the page downwards, so y changes sign and the glyph's top,
        // yMax, becomes the smaller page value.
        for (const Point corner : {Point{g.xMin * scale, -g.yMax * scale}, Point{g.xMax * scale, -g.yMin * scale}}) {
          ink.Add(state_.ctm.Apply({state_.cursor.x + pen + corner.x, state_.cursor.y + corner.y}));
        }
      }
      // A spacing value from the stream replaces the font's own advance. Characters beyond the end
      // of the list fall back to the advance, or to no movement if the glyph is unknown.
      if (spacing != nullptr && i < spacing->value.numbers.size()) {
        pen += spacing->value.numbers[i];
      } else if (glyph != font->second.glyphs.end()) {
        pen += glyph->second.advance * scale;
      }
    }
    // The cursor ends behind the last character, so a Text that follows without a new cursor
    // carries on from there.
    state_.cursor.x += pen;
    pages_.back().marks.push_back(MarkOf(Mark::Kind::kText, ink, state_.brush, {0, 0, 0}, op.offset));
  }

  // The image lies from the cursor over its destination size; its top left pixel is read
  // from the first block, when it is sent raw, run-length or delta-row encoded.
  void BeginImage(const Operation& op) {
    // Only notes the image. The mark is made by ReadImage, once the first pixel is known, but
    // carries the offset noted here.
    image_ = Image();
    const Point size = XY(op, kDestinationSize).value_or(Point{});
    Extent extent;
    extent.Add(state_.ctm.Apply(state_.cursor));
    extent.Add(state_.ctm.Apply({state_.cursor.x + size.x, state_.cursor.y + size.y}));
    image_.extent = extent;
    image_.offset = op.offset;
    image_.indexed = NumberOr(op, kColorMapping, 0) == 1;
    image_.depth = static_cast<int>(NumberOr(op, kColorDepth, 2));
    image_.width = static_cast<size_t>(NumberOr(op, kSourceWidth, 0));
  }

  void ReadImage(const Operation& op) {
    if (pages_.empty() || image_.extent.empty || NumberOr(op, kStartLine, -1) != 0) return;
    const size_t pixelBytes = state_.colourSpace == 2 && !image_.indexed ? 3 : 1;
    const size_t want = std::max<size_t>(pixelBytes, 1);
    std::vector<uint8_t> first;
    switch (static_cast<int>(NumberOr(op, kCompressMode, 0))) {
      case 0: first.assign(op.data.begin(), op.data.begin() + static_cast<ptrdiff_t>(std::min(want, op.data.size()))); break;
      case 1: first = UnpackBits(op.data, want); break;
      // A row is decoded at its full width here, since its length is that of the seed row; the
      // other two modes need no more than the first pixel.
      case 3: first = FirstDeltaRow(op.data, std::max(want, image_.width * pixelBytes)); break;
      default: break;
    }
    // Stays white when the data is too short or in a form not read here; under the default
    // operation such an image counts as not visible.
    std::array<uint8_t, 3> source{255, 255, 255};
    if (first.size() >= want && image_.depth == 2) {
      if (image_.indexed) {
        // With three components, index 5 starts at palette byte 15 and takes bytes 15 to 17; with
        // one, the index is the position itself. Positions past the palette give 0.
        const size_t entry = size_t{first[0]} * (state_.colourSpace == 2 ? 3 : 1);
        for (size_t c = 0; c < 3; ++c) {
          const size_t at = entry + (state_.colourSpace == 2 ? c : 0);
          source[c] = at < state_.palette.size() ? state_.palette[at] : 0;
        }
      } else {
        for (size_t c = 0; c < 3; ++c) source[c] = first[pixelBytes == 3 ? c : 0];
      }
    }
    pages_.back().marks.push_back(MarkOf(Mark::Kind::kImage, image_.extent, state_.brush, source, image_.offset));
    // An empty extent makes the check at the top turn away further blocks, so one image gives one
    // mark.
    image_.extent = Extent();
  }

  struct Image {
    Extent extent;
    size_t offset = 0;
    bool indexed = false;
    int depth = 2;
    size_t width = 0;
  };

  std::vector<PaintedPage> pages_;
  GraphicState state_;
  std::vector<GraphicState> saved_;
  Extent path_;
  std::map<std::string, Font> fonts_;
  std::string fontName_;
  Image image_;
};

}  // namespace painting

uint8_t ApplyRop3(uint8_t rop, uint8_t destination, uint8_t source, uint8_t pattern) {
  uint8_t result = 0;
  for (int bit = 0; bit < 8; ++bit) {
    const int d = destination >> bit & 1, s = source >> bit & 1, p = pattern >> bit & 1;
    // The three bits form an index from 0 to 7 that picks the result bit out of the operation
    // code. For code 252, white paper (d = 1) with s and p at 0 picks bit 1, which is 0; with p at
    // 1 it picks bit 5, which is 1.
    result = static_cast<uint8_t>(result | ((rop >> (p << 2 | s << 1 | d)) & 1) << bit);
  }
  return result;
}

std::vector<PaintedPage> Paint(const Parsed& parsed) { return painting::Painter().Run(parsed); }

// Run-length decoding. A count byte below 128 copies that many bytes plus one; above 128 it
// repeats the next byte 257 - n times, so 254 gives three copies; 128 itself is skipped. A run
// once begun is finished, so the result can be longer than asked for, and it is shorter when the
// data ends early.
std::vector<uint8_t> UnpackBits(const std::vector<uint8_t>& data, size_t want) {
  std::vector<uint8_t> out;
  for (size_t at = 0; at < data.size() && out.size() < want;) {
    const uint8_t n = data[at++];
    if (n < 128) {
      for (int i = 0; i <= n && at < data.size(); ++i) out.push_back(data[at++]);
    } else if (n > 128 && at < data.size()) {
      out.insert(out.end(), 257 - n, data[at++]);
    }
  }
  return out;
}

void DecodeDeltaRows(const std::vector<uint8_t>& data, size_t rows, std::vector<uint8_t>& seed,
                     std::vector<uint8_t>& out) {
  size_t at = 0;
  for (size_t r = 0; r < rows && at + 2 <= data.size(); ++r) {
    // Each row opens with its byte count, low byte first. The end is clamped to the data, so a
    // cut-off row is decoded as far as it goes.
    const size_t end = std::min(data.size(), at + 2 + (size_t{data[at]} | size_t{data[at + 1]} << 8));
    at += 2;
    size_t position = 0;
    while (at < end) {
      const uint8_t command = data[at++];
      // The top three bits are the number of bytes to replace less one, and the low five the
      // distance to skip: 0x45 skips 5 and replaces 3.
      const size_t count = (command >> 5) + 1;
      size_t offset = command & 0x1F;
      // A distance of 31 goes on in the next bytes for as long as they are 255: 31, 255 and 4 add
      // up to 290.
      if (offset == 31) {
        while (at < end) {
          const uint8_t more = data[at++];
          offset += more;
          if (more != 255) break;
        }
      }
      position += offset;
      for (size_t i = 0; i < count && at < end; ++i, ++position) {
        // Bytes beyond the row are read but not stored, so the commands that follow stay in step.
        if (position < seed.size()) seed[position] = data[at];
        ++at;
      }
    }
    // Bytes not replaced keep the value of the row above, and a row of length 0 repeats it whole.
    // The seed is left as the last row, so the caller can pass it on to the next block.
    out.insert(out.end(), seed.begin(), seed.end());
  }
}

}  // namespace xltest
