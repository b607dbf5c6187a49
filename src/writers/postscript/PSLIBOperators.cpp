// The output layer's calls of the graphics procedure set: operands in compact form, then
// the procedure's name and a line end. Operands a procedure reads from the file itself
// follow its name.

#include <algorithm>
#include <string>
#include <vector>

#include "writers/postscript/PSLIB.h"

namespace {

// The raster operations the procedure set draws through a mask in the brush colour.
constexpr int32_t kMaskRops[] = {34, 136, 184, 186, 226};

// These numbers are sent to the printer as the fourth operand of AQ and AN, so they have to agree
// with what those procedures expect.
enum Decoder : int32_t { kUnencoded = 0, kHex = 1, kAscii85 = 2 };

}  // namespace

uint16_t PSLIB::Operator(std::string_view name) { return Put(std::string(name) + "\r\n"); }

// Stops at the first failed write and returns its status. The values are 64 bits wide so that
// unsigned counts and differences of two 32-bit coordinates fit: 2147483647 minus -1 would
// overflow an int32_t. Many callers drop this status and return only that of the operator name.
uint16_t PSLIB::PutInts(std::initializer_list<int64_t> values) {
  for (const int64_t value : values) {
    if (const uint16_t status = PutInt(value); status != 0) return status;
  }
  return 0;
}

uint16_t PSLIB::NewPath() { return Operator("O"); }
uint16_t PSLIB::PaintPath() { return Operator("P"); }
uint16_t PSLIB::ClosePath() { return Operator("N"); }

uint16_t PSLIB::MoveOrLine(int32_t x, int32_t y) {
  PutInts({x, y});
  return Operator("Q");
}

// Only the number of points is written here; the points themselves need calls of their own.
// PolyBezier works the same way.
uint16_t PSLIB::PolyLine(uint32_t count) {
  PutInt(count);
  return Operator("c M");
}

uint16_t PSLIB::PolyBezier(uint32_t count) {
  PutInt(count);
  return Operator("c BZ");
}

// The procedures take width, height, left and top, not two corners: (10, 20, 110, 70) is sent as
// 100, 50, 10, 20. The flag only chooses between the names B and BP.
uint16_t PSLIB::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, bool paint) {
  if (const uint16_t status = PutInts({int64_t{right} - left, int64_t{bottom} - top, left, top}); status != 0) {
    return status;
  }
  return Operator(paint ? "B" : "BP");
}

uint16_t PSLIB::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  PutInts({left, top, right, bottom});
  return Operator("b D");
}

// The operand order differs from the parameter order: direction first, then the two points, then
// the bounding box. Chord and Pie use the same order without the direction.
uint16_t PSLIB::Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1, int32_t x2,
                    int32_t y2, int32_t direction) {
  PutInt(direction);
  Put("a ");
  PutInts({x1, y1, x2, y2, left, top, right, bottom});
  return Operator("b A");
}

uint16_t PSLIB::Chord(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1, int32_t x2,
                      int32_t y2) {
  PutInts({x1, y1, x2, y2, left, top, right, bottom});
  return Operator("b C");
}

uint16_t PSLIB::Pie(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1, int32_t x2,
                    int32_t y2) {
  PutInts({x1, y1, x2, y2, left, top, right, bottom});
  return Operator("b AA");
}

uint16_t PSLIB::RoundRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width,
                               int32_t height) {
  PutInts({left, top, right, bottom});
  Put("b ");
  PutInts({width, height});
  return Operator("d AB");
}

// The name comes first because S reads its operands from the file. They are sent as x, y and the
// number of runs, although y is the first parameter. The run data has to follow directly from the
// caller.
uint16_t PSLIB::ScanLines(int32_t y, int32_t x, uint32_t runs) {
  Operator("S");
  return PutInts({x, y, runs});
}

// NUL, carriage return and line feed are all white space in PostScript, so these bytes have no
// effect between tokens. The explicit length is needed because the first byte is zero.
uint16_t PSLIB::EmptyOperator() {
  static constexpr uint8_t kWhiteSpace[] = {0x00, '\r', '\n'};
  return WriteBytes(kWhiteSpace, sizeof kWhiteSpace);
}

uint16_t PSLIB::SetFillMode(int32_t mode) {
  PutInt(mode);
  return Operator("T");
}

uint16_t PSLIB::SetClipMode(int32_t mode) {
  PutInt(mode);
  return Operator("U");
}

// The region operand and its "e " precede the rectangle, which is sent as width, height, left and
// top as in Rectangle. Each step returns early on failure, so CB is never written after incomplete
// operands.
uint16_t PSLIB::ClipToRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t region) {
  if (const uint16_t status = PutInt(region); status != 0) return status;
  if (const uint16_t status = Put("e "); status != 0) return status;
  if (const uint16_t status = PutInts({int64_t{right} - left, int64_t{bottom} - top, left, top}); status != 0) {
    return status;
  }
  return Operator("CB");
}

uint16_t PSLIB::ClipToPath(int32_t region) {
  PutInt(region);
  return Operator("e AG");
}

uint16_t PSLIB::InitClip() { return Operator("Y"); }

uint16_t PSLIB::SetLineCap(int32_t cap) {
  PutInt(cap);
  return Operator("AH");
}

uint16_t PSLIB::SetLineJoin(int32_t join) {
  PutInt(join);
  return Operator("AI");
}

uint16_t PSLIB::SetMiterLimit(int32_t limit) {
  PutInt(limit);
  return Operator("AJ");
}

uint16_t PSLIB::SetDash(const int16_t* values, uint32_t count) {
  PutArray(values, count);
  return Operator("W");
}

// An empty dash array means an unbroken line in PostScript, so this calls the same W procedure as
// SetDash.
uint16_t PSLIB::SetSolidLine() { return Operator("[]W"); }

uint16_t PSLIB::SetLineWidth(int32_t width) {
  PutInt(width);
  return Operator("V");
}

uint16_t PSLIB::SetNullBrush() { return Operator("E"); }

uint16_t PSLIB::SetGrayBrush(uint8_t gray) {
  PutInt(gray);
  return Operator("F");
}

uint16_t PSLIB::SetPatternBrush() { return Operator("G"); }

uint16_t PSLIB::SetRGBBrush(uint8_t red, uint8_t green, uint8_t blue) {
  PutInts({red, green, blue});
  return Operator("H");
}

uint16_t PSLIB::SetNullPen() { return Operator("I"); }

uint16_t PSLIB::SetGrayPen(uint8_t gray) {
  PutInt(gray);
  return Operator("J");
}

uint16_t PSLIB::SetPatternPen(int32_t use) {
  PutInt(use);
  return Operator("K");
}

uint16_t PSLIB::SetRGBPen(uint8_t red, uint8_t green, uint8_t blue) {
  PutInts({red, green, blue});
  return Operator("L");
}

uint16_t PSLIB::SetColorSpace(int32_t space) {
  PutInt(space);
  return Operator("AK");
}

uint16_t PSLIB::SetPalette(int32_t space, int32_t depth, const uint8_t* bytes, uint32_t count) {
  PutInts({space, depth});
  PutHexString(bytes, count);
  return Operator(" AL");
}

// Each lower-case letter belongs directly after its own operand, so the sequence of Put calls must
// stay as it is. Destination sizes come last, as a pair. ImageBlock calls then carry the rows, and
// EndImage finishes the image.
uint16_t PSLIB::BeginImage(int32_t mapping, int32_t depth, int32_t sourceWidth, int32_t sourceHeight,
                           int32_t destinationWidth, int32_t destinationHeight) {
  PutInt(mapping);
  Put("h ");
  PutInt(depth);
  Put("i ");
  PutInt(sourceWidth);
  Put("j ");
  PutInt(sourceHeight);
  Put("k ");
  PutInts({destinationWidth, destinationHeight});
  return Operator("g AP");
}

// Same sequence as BeginImage, with the transparency operand and its "m " placed between depth and
// source width. PatternBlock and EndPattern go with it.
uint16_t PSLIB::BeginPattern(int32_t mapping, int32_t depth, int32_t sourceWidth, int32_t sourceHeight,
                             int32_t destinationWidth, int32_t destinationHeight, int32_t transparent) {
  PutInt(mapping);
  Put("h ");
  PutInt(depth);
  Put("i ");
  PutInt(transparent);
  Put("m ");
  PutInt(sourceWidth);
  Put("j ");
  PutInt(sourceHeight);
  Put("k ");
  PutInts({destinationWidth, destinationHeight});
  return Operator("g AM");
}

uint16_t PSLIB::ImageBlock(int32_t startLine, int32_t rows, int32_t compression) {
  // Tagged binary takes precedence over ASCII85, and hex is used when neither is on. With
  // taggedBinary_ 0 and ascii85_ 1 the decoder operand is 2.
  const int32_t decoder = taggedBinary_ != 0 ? kUnencoded : ascii85_ != 0 ? kAscii85 : kHex;
  PutInts({startLine, rows, compression, decoder});
  Operator("AQ");
  // The length follows the name AQ because the procedure reads it from the file. dataLength_ must
  // already hold the size of this block, and the caller sends the data straight after it.
  PutInt(dataLength_);
  return Put(taggedBinary_ != 0 ? "l\r\n" : "l ");
}

// Chooses the decoder as ImageBlock does and needs dataLength_ set beforehand in the same way.
uint16_t PSLIB::PatternBlock(int32_t startLine, int32_t rows, int32_t compression) {
  const int32_t decoder = taggedBinary_ != 0 ? kUnencoded : ascii85_ != 0 ? kAscii85 : kHex;
  PutInts({startLine, rows, compression, decoder});
  Operator("AN");
  PutInt(dataLength_);
  return Put("l ");
}

uint16_t PSLIB::EndImage() { return Operator("AR"); }
uint16_t PSLIB::EndPattern() { return Operator("AO"); }
uint16_t PSLIB::ShowPage() { return Operator("AS"); }
// A single carriage return is a complete line end in PostScript, so these two calls do without the
// line feed.
uint16_t PSLIB::GSave() { return Put("gsave\r"); }
uint16_t PSLIB::GRestore() { return Put("grestore\r"); }

uint16_t PSLIB::SetTransparency(int32_t mode) {
  PutInt(mode);
  return Operator("Z");
}

uint16_t PSLIB::SetRasterOp(int32_t rop) {
  // Kept so that RopNeedsMask can answer for the operation in force without being given it again.
  rasterOp_ = rop;
  PutInt(rop);
  return Operator("R3");
}

// Answers for the last SetRasterOp: 226 gives 1, while 204, or the 0 left by ResetState, gives 0.
int32_t PSLIB::RopNeedsMask() const {
  return std::find(std::begin(kMaskRops), std::end(kMaskRops), rasterOp_) != std::end(kMaskRops) ? 1 : 0;
}

uint16_t PSLIB::Translate(float x, float y) {
  PutReal(x);
  PutReal(y);
  return Operator("AE");
}

uint16_t PSLIB::Rotate(float degrees) {
  PutReal(degrees);
  return Operator("AD");
}

uint16_t PSLIB::Scale(float x, float y) {
  PutReal(x);
  PutReal(y);
  return Operator("AC");
}

// The page's PostScript space (72 units per inch, y upwards, landscape pages already
// turned by AF) moved onto device pixels with y downwards from the page's top left.
uint16_t PSLIB::SetPageTransform() {
  Operator("AF");
  const Size& page = pageSize_.value;
  // Mirrors x within the page width: on a page 612 wide, x = 100 becomes 512. It is written before
  // the other steps and so applies last to a coordinate, while the units are still points.
  if (mirror_ != 0) Put("[-1 0 0 1 " + std::to_string(page.width) + " 0] concat\r\n");
  float tx = 0;
  float ty = 0;
  float rotation = 0;
  // Picks the corner and turn that put the origin at the page's top left. When the device turns
  // pages itself, code 1 needs only a rotation; otherwise AF has done the quarter turn, so code 1
  // is handled like portrait and code 3 like a half turn.
  switch (orientation_) {
    case 1:
      if (deviceRotates_ != 0) rotation = 90;
      else ty = page.height;
      break;
    case 2:
      tx = page.width;
      rotation = 180;
      break;
    case 3:
      if (deviceRotates_ != 0) {
        rotation = 270;
      } else {
        tx = page.width;
        rotation = 180;
      }
      break;
    default:
      ty = page.height;
      break;
  }
  if (tx != 0 || ty != 0) Translate(tx, ty);
  if (rotation != 0) Rotate(rotation);
  // The resolution test avoids a division by zero when none has been set. Upright at 600 dpi with
  // height 792, the steps are a move by (0, 792) and a scale of 0.12 and -0.12, so pixel (600,
  // 600) lands at (72, 720).
  if ((tx != 0 || ty != 0 || rotation != 0) && resolution_.value.width > 0 && resolution_.value.height > 0) {
    Scale(72.0f / static_cast<float>(resolution_.value.width),
          -72.0f / static_cast<float>(resolution_.value.height));
  }
  return 0;
}

uint16_t PSLIB::ShowText(const uint8_t* codes, uint32_t count, const int16_t* xAdvances, const int16_t* yAdvances,
                         int32_t codeWidth, uint16_t emboldening) {
  // count is in characters, so two-byte text needs 2 * count bytes in codes. The high byte comes
  // first: 0x30, 0x42 becomes 0x3042. Any other width is handled as one byte per character.
  if (codeWidth == 2) {
    std::vector<uint16_t> words(count);
    for (uint32_t i = 0; i < count; ++i) words[i] = static_cast<uint16_t>(codes[2 * i] << 8 | codes[2 * i + 1]);
    WriteHexWords(words.data(), count);
  } else {
    WriteString("\r\n<");
    PutHex(codes, count);
    Put("> ");
  }
  // Advances are ignored for a single character and for empty text, which go out through the plain
  // SH call.
  const bool advances = (xAdvances != nullptr || yAdvances != nullptr) && count > 1;
  if (!advances) return WriteString(std::string(" ").append(std::to_string(emboldening)).append("  SH\r\n"));
  std::string text = "[";
  // Each advance array given must hold count values. With both, x and y alternate, so x {50, 60}
  // and y {0, 0} give "[50 0 60 0 ]". The name chosen below tells the printer which layout to
  // expect.
  for (uint32_t i = 0; i < count; ++i) {
    if (xAdvances != nullptr) text += std::to_string(xAdvances[i]) + ' ';
    if (yAdvances != nullptr) text += std::to_string(yAdvances[i]) + ' ';
  }
  const char* name = xAdvances != nullptr && yAdvances != nullptr ? "XYS" : xAdvances != nullptr ? "XS" : "YS";
  text.append("] ").append(std::to_string(emboldening)).append("  ").append(name).append("\r\n");
  return WriteString(text);
}

uint16_t PSLIB::DefineFont(std::string_view name, float size, float slant, float b, float xFactor, float yFactor,
                           float angle) {
  // A zero size or factor would make the font matrix impossible to invert, so a tiny value
  // replaces it. Negative factors pass through and flip the glyphs.
  if (size <= 0) size = 0.01f;
  if (xFactor == 0) xFactor = 0.01f;
  if (yFactor == 0) yFactor = 0.01f;
  uint16_t status = WriteString("[ ");
  // Keeps the first failure among the numbers but goes on writing the rest.
  const auto real = [this, &status](float value) {
    const uint16_t written = WriteReal(value);
    if (status == 0) status = written;
  };
  // The six matrix values are a, b, c, d and a zero offset. The fourth is negative because
  // SetPageTransform makes y run downwards, which would otherwise turn glyphs upside down. Size
  // 50, slant 0.2, b 0 and factors of 1 give 50, 0, 10, -50.
  real(size * xFactor);
  real(b);
  real(slant * size * xFactor);
  real(-(size * yFactor));
  WriteString(" 0 0 ] ");
  real(-angle);
  WriteString(std::string(" ").append(name).append(" DF "));
  return status;
}
