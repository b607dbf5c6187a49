/*
 * Turns the bytes of a PCL XL stream into a list of operations and prints that list as text. Parse
 * walks the bytes once with a Cursor: a tag byte decides whether a value, an attribute id or an
 * operator comes next, and an operator closes the group of attributes gathered before it. The
 * first malformed byte ends the walk with an error text, while the operations read so far stay in
 * the result. The session and page nesting is checked only once the bytes have been read to the
 * end without error. Dump, OperatorNames and SheetOrder work from the parsed result.
 */
#include "writers/pclxl/XLReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

namespace xltest {
namespace {

// Parse also uses this table to decide what counts as an operator: a code without an entry is
// reported as an unknown byte, so leaving one out makes streams that use it fail.
const std::map<uint8_t, const char*>& OperatorNameTable() {
  static const std::map<uint8_t, const char*> names = {
      {0x41, "BeginSession"}, {0x42, "EndSession"}, {0x43, "BeginPage"}, {0x44, "EndPage"},
      {0x46, "VendorUnique"}, {0x47, "Comment"}, {0x48, "OpenDataSource"}, {0x49, "CloseDataSource"},
      {0x4A, "EchoComment"}, {0x4B, "Query"}, {0x4C, "Diagnostic3"}, {0x4F, "BeginFontHeader"},
      {0x50, "ReadFontHeader"}, {0x51, "EndFontHeader"}, {0x52, "BeginChar"}, {0x53, "ReadChar"},
      {0x54, "EndChar"}, {0x55, "RemoveFont"}, {0x56, "SetCharAttributes"}, {0x57, "SetDefaultGS"},
      {0x58, "SetColorTreatment"}, {0x5B, "BeginStream"}, {0x5C, "ReadStream"}, {0x5D, "EndStream"},
      {0x5E, "ExecStream"}, {0x5F, "RemoveStream"}, {0x60, "PopGS"}, {0x61, "PushGS"},
      {0x62, "SetClipReplace"}, {0x63, "SetBrushSource"}, {0x64, "SetCharAngle"}, {0x65, "SetCharScale"},
      {0x66, "SetCharShear"}, {0x67, "SetClipIntersect"}, {0x68, "SetClipRectangle"}, {0x69, "SetClipToPage"},
      {0x6A, "SetColorSpace"}, {0x6B, "SetCursor"}, {0x6C, "SetCursorRel"}, {0x6D, "SetHalftoneMethod"},
      {0x6E, "SetFillMode"}, {0x6F, "SetFont"}, {0x70, "SetLineDash"}, {0x71, "SetLineCap"},
      {0x72, "SetLineJoin"}, {0x73, "SetMiterLimit"}, {0x74, "SetPageDefaultCTM"}, {0x75, "SetPageOrigin"},
      {0x76, "SetPageRotation"}, {0x77, "SetPageScale"}, {0x78, "SetPatternTxMode"}, {0x79, "SetPenSource"},
      {0x7A, "SetPenWidth"}, {0x7B, "SetROP"}, {0x7C, "SetSourceTxMode"}, {0x7D, "SetCharBoldValue"},
      {0x7E, "SetNeutralAxis"}, {0x7F, "SetClipMode"}, {0x80, "SetPathToClip"}, {0x81, "SetCharSubMode"},
      {0x84, "CloseSubPath"}, {0x85, "NewPath"}, {0x86, "PaintPath"}, {0x91, "ArcPath"},
      {0x92, "SetColorTrapping"}, {0x93, "BezierPath"}, {0x94, "SetAdaptiveHalftoning"}, {0x95, "BezierRelPath"},
      {0x96, "Chord"}, {0x97, "ChordPath"}, {0x98, "Ellipse"}, {0x99, "EllipsePath"}, {0x9B, "LinePath"},
      {0x9D, "LineRelPath"}, {0x9E, "Pie"}, {0x9F, "PiePath"}, {0xA0, "Rectangle"}, {0xA1, "RectanglePath"},
      {0xA2, "RoundRectangle"}, {0xA3, "RoundRectanglePath"}, {0xA8, "Text"}, {0xA9, "TextPath"},
      {0xB0, "BeginImage"}, {0xB1, "ReadImage"}, {0xB2, "EndImage"}, {0xB3, "BeginRastPattern"},
      {0xB4, "ReadRastPattern"}, {0xB5, "EndRastPattern"}, {0xB6, "BeginScan"}, {0xB8, "EndScan"},
      {0xB9, "ScanLineRel"}, {0xBF, "PassThrough"},
  };
  return names;
}

// Used for printing only. An id without an entry is still parsed and shows up as Attr and its
// hexadecimal code.
const std::map<uint16_t, const char*>& AttributeNameTable() {
  static const std::map<uint16_t, const char*> names = {
      {0x02, "PaletteDepth"}, {0x03, "ColorSpace"}, {0x04, "NullBrush"}, {0x05, "NullPen"},
      {0x06, "PaletteData"}, {0x08, "PatternSelectID"}, {0x09, "GrayLevel"}, {0x0B, "RGBColor"},
      {0x0C, "PatternOrigin"}, {0x0D, "NewDestinationSize"}, {0x0E, "PrimaryArray"}, {0x0F, "PrimaryDepth"},
      {0x1D, "AllObjectTypes"}, {0x1E, "TextObjects"}, {0x1F, "VectorObjects"}, {0x20, "RasterObjects"},
      {0x21, "DeviceMatrix"}, {0x22, "DitherMatrixDataType"}, {0x23, "DitherOrigin"},
      {0x24, "MediaDestination"}, {0x25, "MediaSize"}, {0x26, "MediaSource"}, {0x27, "MediaType"},
      {0x28, "Orientation"}, {0x29, "PageAngle"}, {0x2A, "PageOrigin"}, {0x2B, "PageScale"}, {0x2C, "ROP3"},
      {0x2D, "TxMode"}, {0x2F, "CustomMediaSize"}, {0x30, "CustomMediaSizeUnits"}, {0x31, "PageCopies"},
      {0x32, "DitherMatrixSize"}, {0x33, "DitherMatrixDepth"}, {0x34, "SimplexPageMode"},
      {0x35, "DuplexPageMode"}, {0x36, "DuplexPageSide"}, {0x41, "ArcDirection"}, {0x42, "BoundingBox"},
      {0x43, "DashOffset"}, {0x44, "EllipseDimension"}, {0x45, "EndPoint"}, {0x46, "FillMode"},
      {0x47, "LineCapStyle"}, {0x48, "LineJoinStyle"}, {0x49, "MiterLength"}, {0x4A, "LineDashStyle"},
      {0x4B, "PenWidth"}, {0x4C, "Point"}, {0x4D, "NumberOfPoints"}, {0x4E, "SolidLine"},
      {0x4F, "StartPoint"}, {0x50, "PointType"}, {0x51, "ControlPoint1"}, {0x52, "ControlPoint2"},
      {0x53, "ClipRegion"}, {0x54, "ClipMode"}, {0x62, "ColorDepth"}, {0x63, "BlockHeight"},
      {0x64, "ColorMapping"}, {0x65, "CompressMode"}, {0x66, "DestinationBox"}, {0x67, "DestinationSize"},
      {0x68, "PatternPersistence"}, {0x69, "PatternDefineID"}, {0x6B, "SourceHeight"}, {0x6C, "SourceWidth"},
      {0x6D, "StartLine"}, {0x6E, "PadBytesMultiple"}, {0x6F, "BlockByteLength"},
      {0x73, "NumberOfScanLines"}, {0x78, "ColorTreatment"}, {0x81, "CommentData"}, {0x82, "DataOrg"},
      {0x86, "Measure"}, {0x88, "SourceType"}, {0x89, "UnitsPerMeasure"}, {0x8A, "QueryKey"},
      {0x8B, "StreamName"}, {0x8C, "StreamDataLength"}, {0x8D, "PCLSelectFont"}, {0x8F, "ErrorReport"},
      {0x91, "VUExtension"}, {0x92, "VUDataLength"}, {0x93, "VUAttr1"}, {0x94, "VUAttr2"}, {0x95, "VUAttr3"},
      {0x96, "VUAttr4"}, {0x97, "VUAttr5"}, {0x98, "VUAttr6"}, {0x99, "VUAttr7"}, {0x9A, "VUAttr8"},
      {0x9B, "VUAttr9"}, {0xA1, "CharAngle"}, {0xA2, "CharCode"}, {0xA3, "CharDataSize"}, {0xA4, "CharScale"},
      {0xA5, "CharShear"}, {0xA6, "CharSize"}, {0xA7, "FontHeaderLength"}, {0xA8, "FontName"},
      {0xA9, "FontFormat"}, {0xAA, "SymbolSet"}, {0xAB, "TextData"}, {0xAC, "CharSubModeArray"},
      {0xAD, "WritingMode"}, {0xAF, "XSpacingData"}, {0xB0, "YSpacingData"}, {0xB1, "CharBoldValue"},
  };
  return names;
}

// The name is what dumps print and what FormatNumber and FormatValue compare against; the size is
// the element's length in the stream.
struct ElementType {
  const char* name;
  int size;
  bool isSigned;
  bool isReal;
};

// Data types by the low three bits of a value tag (0xC0 ubyte ... 0xC5 real32).
const ElementType kTypes[6] = {{"ub", 1, false, false}, {"u16", 2, false, false}, {"u32", 4, false, false},
                               {"s16", 2, true, false}, {"s32", 4, true, false},  {"r", 4, false, true}};

// A read position over bytes it does not own, so the vector must outlive it. Peek, Byte, Little
// and Take do not check bounds: callers ask Has or AtEnd first.
class Cursor {
 public:
  explicit Cursor(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool AtEnd() const { return at_ >= bytes_.size(); }
  size_t At() const { return at_; }
  // Compares with what is left instead of adding n to the position, so a huge length read from the
  // stream cannot overflow the sum. This relies on at_ never passing the end.
  bool Has(size_t n) const { return bytes_.size() - at_ >= n; }
  uint8_t Peek() const { return bytes_[at_]; }
  uint8_t Byte() { return bytes_[at_++]; }
  // Assembles the value by shifts, so the result does not depend on the host's byte order: 34 12
  // gives 0x34 | 0x12 << 8 = 0x1234. A size above 4 would shift past the 32 bits.
  uint32_t Little(int size) {
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) v |= static_cast<uint32_t>(bytes_[at_ + i]) << (8 * i);
    at_ += size;
    return v;
  }
  std::vector<uint8_t> Take(size_t n) {
    std::vector<uint8_t> out(bytes_.begin() + at_, bytes_.begin() + at_ + n);
    at_ += n;
    return out;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
};

// Every type here fits a double exactly, which lets Value keep all numbers in one vector.
double Decode(const ElementType& type, uint32_t raw) {
  if (type.isReal) {
    float f;
    std::memcpy(&f, &raw, 4);
    return f;
  }
  // A 16-bit value arrives in the low half of raw, so it must be narrowed first to get its sign:
  // 0xFFFF becomes -1 as int16_t but would be 65535 as int32_t.
  if (type.isSigned) return type.size == 2 ? static_cast<int16_t>(raw) : static_cast<int32_t>(raw);
  return raw;
}

std::string Fail(size_t offset, const std::string& what) {
  return "at byte " + std::to_string(offset) + ": " + what;
}

// Reads one tagged value; an error text when it is cut short or malformed.
std::string ReadValue(Cursor& in, uint8_t tag, Value& value) {
  // The tag's upper five bits give the shape and the lower three the element type: 0xD1 splits
  // into 0xD0, a pair, and 1, u16.
  const uint8_t group = tag & 0xF8;
  const int typeIndex = tag & 0x07;
  // The tag has already been consumed, hence the step back by one to report its own offset.
  if (typeIndex > 5) return Fail(in.At() - 1, "unknown data type tag");
  const ElementType& type = kTypes[typeIndex];
  value.type = type.name;
  size_t count = 1;
  if (group == 0xC0) {
    value.shape = Value::Shape::kScalar;
  } else if (group == 0xD0) {
    value.shape = Value::Shape::kXY;
    count = 2;
  } else if (group == 0xE0) {
    value.shape = Value::Shape::kBox;
    count = 4;
  } else {
    // An array carries its element count as a tagged value of its own: C8 C1 03 00 09 08 07 is a
    // ubyte array whose u16 count is 3, followed by the elements 9, 8, 7.
    value.shape = Value::Shape::kArray;
    if (!in.Has(1)) return Fail(in.At(), "array without a length");
    const uint8_t lengthTag = in.Byte();
    if (lengthTag != 0xC0 && lengthTag != 0xC1) return Fail(in.At() - 1, "array length is not ubyte or uint16");
    const int lengthSize = lengthTag == 0xC0 ? 1 : 2;
    if (!in.Has(lengthSize)) return Fail(in.At(), "array length cut short");
    count = in.Little(lengthSize);
  }
  // Checks all elements at once, which is what allows the loop below to call Little without
  // further tests. With a count of at most 65535 and four bytes each, the product cannot overflow.
  if (!in.Has(count * type.size)) return Fail(in.At(), "value cut short");
  for (size_t i = 0; i < count; ++i) value.numbers.push_back(Decode(type, in.Little(type.size)));
  return "";
}

bool IsWhiteSpace(uint8_t b) { return b == 0x00 || (b >= 0x09 && b <= 0x0D) || b == 0x20; }

// Embedded data after an operator: 0xFB and a byte length or 0xFA and a 32-bit one.
std::string ReadData(Cursor& in, Operation& op) {
  // Parse calls this only after seeing 0xFA or 0xFB, so anything other than 0xFB here is the
  // 32-bit form.
  const uint8_t tag = in.Byte();
  const int lengthSize = tag == 0xFB ? 1 : 4;
  if (!in.Has(lengthSize)) return Fail(in.At(), "data length cut short");
  const uint32_t length = in.Little(lengthSize);
  if (!in.Has(length)) return Fail(in.At(), "embedded data cut short");
  // Set even for a length of zero, so that a dump tells empty data from no data.
  op.hasData = true;
  op.data = in.Take(length);
  return "";
}

// Both counters stay at 0 or 1, because each case tests the old value while stepping it and
// returns on a mismatch. A stream without operators passes.
std::string CheckNesting(const std::vector<Operation>& ops) {
  int session = 0;
  int page = 0;
  for (const Operation& op : ops) {
    switch (op.op) {
      case 0x41:
        if (session++ != 0) return Fail(op.offset, "BeginSession inside a session");
        break;
      case 0x42:
        // Refusing to close the session over an open page is what lets EndPage below test the page
        // counter alone.
        if (session-- != 1 || page != 0) return Fail(op.offset, "EndSession outside a session or inside a page");
        break;
      case 0x43:
        if (session != 1 || page++ != 0) return Fail(op.offset, "BeginPage outside a session or inside a page");
        break;
      case 0x44:
        if (page-- != 1) return Fail(op.offset, "EndPage outside a page");
        break;
      default:
        break;
    }
  }
  if (session != 0 || page != 0) return "session or page left open";
  return "";
}

// Integers in full (32-bit codes above 0xFFFF in hexadecimal), reals shortest.
std::string FormatNumber(const std::string& type, double v) {
  char text[32];
  // A u32 of 600 prints as 600, while 0x6B7A301B prints in hexadecimal, where its bytes can be
  // recognised.
  if (type == "r") std::snprintf(text, sizeof text, "%g", v);
  else if (type == "u32" && v > 0xFFFF) std::snprintf(text, sizeof text, "0x%08llX", static_cast<long long>(v));
  else std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v));
  return text;
}

std::string FormatValue(const Value& v) {
  // Ubyte arrays often hold names or text, so they print quoted when every byte is printable: F1
  // becomes "F1", but 1,2,3 stays ub[](1,2,3). A quote among the bytes forces the numeric form,
  // since it would blur where the text ends, and so does an empty array.
  if (v.shape == Value::Shape::kArray && v.type == "ub") {
    bool printable = !v.numbers.empty();
    std::string text;
    for (double n : v.numbers) {
      printable = printable && n >= 0x20 && n < 0x7F && n != '"';
      text += static_cast<char>(n);
    }
    if (printable) return "\"" + text + "\"";
  }
  std::string out = v.type;
  if (v.shape == Value::Shape::kXY) out += "xy";
  if (v.shape == Value::Shape::kBox) out += "box";
  if (v.shape == Value::Shape::kArray) out += "[]";
  out += "(";
  for (size_t i = 0; i < v.numbers.size(); ++i) out += (i ? "," : "") + FormatNumber(v.type, v.numbers[i]);
  return out + ")";
}

}  // namespace

// Returns the first match, so a repeated id hides its later values. The pointer refers into
// attributes and lasts only as long as that vector is unchanged.
const Attribute* Operation::Find(uint16_t id) const {
  for (const Attribute& a : attributes) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

// A missing attribute marks the running test as failed and yields -1, and the test goes on. An
// attribute whose array is empty also yields -1, but without a failure.
double Operation::Number(uint16_t id) const {
  const Attribute* a = Find(id);
  EXPECT_NE(a, nullptr) << OperatorName(op) << " lacks " << AttributeName(id);
  return a == nullptr || a->value.numbers.empty() ? -1 : a->value.numbers[0];
}

std::string OperatorName(uint8_t op) {
  auto it = OperatorNameTable().find(op);
  if (it != OperatorNameTable().end()) return it->second;
  char text[16];
  std::snprintf(text, sizeof text, "Op%02X", op);
  return text;
}

std::string AttributeName(uint16_t id) {
  auto it = AttributeNameTable().find(id);
  if (it != AttributeNameTable().end()) return it->second;
  char text[16];
  std::snprintf(text, sizeof text, "Attr%02X", id);
  return text;
}

Parsed Parse(const std::vector<uint8_t>& bytes, bool withHeader) {
  Parsed parsed;
  Cursor in(bytes);
  if (withHeader) {
    while (!in.AtEnd() && in.Peek() != 0x0A) parsed.header += static_cast<char>(in.Byte());
    // Reaching the end means no line feed was found, since the loop stops in front of one.
    if (in.AtEnd()) {
      parsed.error = "no header line";
      return parsed;
    }
    in.Byte();
    // Searching backwards from position 0 can match only there, so this tests for a prefix.
    if (parsed.header.rfind(") ", 0) != 0) {
      parsed.error = "header does not name the little-endian binding";
      return parsed;
    }
  }
  // The format is postfix: a value comes first, then the id that names it, then the operator that
  // takes all attributes so far. These two variables hold whatever still waits for its id or
  // operator.
  Operation pending;
  std::optional<Value> value;
  while (!in.AtEnd()) {
    const size_t offset = in.At();
    const uint8_t tag = in.Byte();
    std::string error;
    if (tag >= 0xC0 && tag <= 0xEF) {
      if (value) error = Fail(offset, "value without an attribute id");
      else {
        value.emplace();
        error = ReadValue(in, tag, *value);
      }
    } else if (tag == 0xF8 || tag == 0xF9) {
      const int size = tag == 0xF8 ? 1 : 2;
      if (!value) error = Fail(offset, "attribute id without a value");
      else if (!in.Has(size)) error = Fail(offset, "attribute id cut short");
      else {
        // C0 02 F8 28 arrives here as the ubyte 2 for id 0x28. Resetting the value afterwards is
        // needed, or the next one would be refused as lacking an id.
        pending.attributes.push_back({static_cast<uint16_t>(in.Little(size)), *value});
        value.reset();
      }
    } else if (OperatorNameTable().count(tag) != 0) {
      if (value) error = Fail(offset, "value left without an attribute id");
      pending.op = tag;
      pending.offset = offset;
      // VendorUnique data has no length tag in front; its size comes from attribute 0x92. Without
      // this case the raw bytes would be read as tags.
      if (error.empty() && tag == 0x46 && pending.Find(0x92) != nullptr) {
        const auto length = static_cast<size_t>(pending.Find(0x92)->value.numbers.at(0));
        if (!in.Has(length)) error = Fail(in.At(), "vendor data cut short");
        else {
          pending.hasData = true;
          pending.data = in.Take(length);
        }
      } else if (error.empty() && !in.AtEnd() && (in.Peek() == 0xFA || in.Peek() == 0xFB)) {
        error = ReadData(in, pending);
      }
      // Stored even when its data was cut short, so a dump shows the failing operator just before
      // the error line.
      parsed.operations.push_back(std::move(pending));
      pending = Operation();
    } else if (IsWhiteSpace(tag) && !value && pending.attributes.empty()) {
      continue;
    } else {
      error = Fail(offset, "unknown byte");
    }
    if (!error.empty()) {
      parsed.error = error;
      return parsed;
    }
  }
  if (value || !pending.attributes.empty()) parsed.error = "attributes left without an operator";
  else parsed.error = CheckNesting(parsed.operations);
  return parsed;
}

std::string Dump(const Parsed& parsed) {
  std::ostringstream out;
  // Data is printed by its size alone, so tests that care about the content compare
  // Operation::data directly.
  for (const Operation& op : parsed.operations) {
    out << OperatorName(op.op);
    for (const Attribute& a : op.attributes) out << ' ' << AttributeName(a.id) << '=' << FormatValue(a.value);
    if (op.hasData) out << " [data " << op.data.size() << ']';
    out << '\n';
  }
  // Keeps a broken stream from passing a comparison with the expected text, as the error becomes
  // part of the dump.
  if (!parsed.ok()) out << "ERROR " << parsed.error << '\n';
  return out.str();
}

std::string Dump(const std::vector<uint8_t>& bytes, bool withHeader) { return Dump(Parse(bytes, withHeader)); }

std::vector<std::string> OperatorNames(const Parsed& parsed) {
  std::vector<std::string> names;
  for (const Operation& op : parsed.operations) names.push_back(OperatorName(op.op));
  return names;
}

// A page that shows "Page 3 of 5" and ends with PageCopies 2 adds "[3]2". Marks appear in the
// order the text was painted, so a watermark painted first gives "[W3]2".
std::string SheetOrder(const Parsed& parsed, const std::u16string& watermark) {
  constexpr uint16_t kPageCopies = 0x31;
  constexpr uint16_t kTextData = 0xAB;
  std::string sheets;
  for (const Operation& operation : parsed.operations) {
    const std::string name = OperatorName(operation.op);
    if (name == "BeginPage") sheets += '[';
    if (name == "EndPage") sheets += "]" + std::to_string(static_cast<int>(operation.Number(kPageCopies)));
    const Attribute* data = name == "Text" ? operation.Find(kTextData) : nullptr;
    if (data == nullptr) continue;
    std::u16string text;
    // One number is one character whether the text was sent as bytes or as 16-bit units.
    for (const double unit : data->value.numbers) text.push_back(static_cast<char16_t>(unit));
    if (!watermark.empty() && text == watermark) sheets += 'W';
    // Takes the single character after "Page ", so the result stays one digit per page.
    if (text.starts_with(u"Page ")) sheets += static_cast<char>(text[5]);
  }
  return sheets;
}

}  // namespace xltest
