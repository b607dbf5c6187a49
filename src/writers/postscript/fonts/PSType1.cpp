/*
 * Turns glyph outlines into encrypted Type 1 charstrings and eexec sections into hexadecimal text.
 * CharStringOf walks an outline record contour by contour, while a builder writes each move, line
 * and curve relative to the point it holds as current. CharStringEntry then encrypts the result
 * and puts the glyph name and length before it. For an eexec section, EexecHex comes first and
 * EexecLines breaks its digits into lines.
 */
#include "writers/postscript/fonts/PSType1.h"

#include <cctype>
#include <cstdio>

namespace psfont {
namespace {

constexpr size_t kNameDigitsLimit = 31;
constexpr size_t kHexLine = 64;
constexpr int kZeroLines = 8;

// Charstring commands.
constexpr uint8_t kClosePath = 9;
constexpr uint8_t kEndChar = 14;
constexpr uint8_t kRLineTo = 5;
constexpr uint8_t kHLineTo = 6;
constexpr uint8_t kVLineTo = 7;
constexpr uint8_t kRRCurveTo = 8;
constexpr uint8_t kRMoveTo = 21;
constexpr uint8_t kHMoveTo = 22;
constexpr uint8_t kVMoveTo = 4;
constexpr uint8_t kEscape = 12;
constexpr uint8_t kSbw = 7;

// Outline record layout.
constexpr size_t kRecordHeader = 10;
constexpr size_t kContourHeader = 16;
constexpr size_t kCurveHeader = 4;
constexpr size_t kPointBytes = 8;
constexpr uint16_t kLineRecord = 1;
constexpr uint16_t kCubicBit = 0x80;

int16_t T1Int16(const uint8_t* at) { return static_cast<int16_t>(at[0] | at[1] << 8); }
uint32_t T1UInt32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

struct T1Point {
  int32_t x = 0;
  int32_t y = 0;
};

// The integer halves of a 16.16 point.
T1Point T1PointAt(const uint8_t* at) { return {T1Int16(at + 2), T1Int16(at + 6)}; }

// The commands take distances, not positions, so each one must leave current_ at its end point or
// all later points shift.
class T1CharStringBuilder {
 public:
  explicit T1CharStringBuilder(Bytes& out) : out_(out) {}

  void Numbers(std::initializer_list<int32_t> values, uint8_t command) {
    for (int32_t value : values) EncodeCharStringNumber(value, out_);
    out_.push_back(command);
  }
  void Start(int32_t sideBearingX, int32_t sideBearingY, int32_t advance) {
    for (int32_t value : {sideBearingX, sideBearingY, advance, 0}) EncodeCharStringNumber(value, out_);
    out_.push_back(kEscape);
    out_.push_back(kSbw);
    // The path starts at the side bearing, so the first MoveTo is measured from there and not from
    // the origin.
    current_ = {sideBearingX, sideBearingY};
  }
  void MoveTo(T1Point to) {
    const int32_t dx = to.x - current_.x;
    const int32_t dy = to.y - current_.y;
    if (dx == 0) Numbers({dy}, kVMoveTo);
    else if (dy == 0) Numbers({dx}, kHMoveTo);
    else Numbers({dx, dy}, kRMoveTo);
    current_ = to;
  }
  void LineTo(T1Point to) {
    const int32_t dx = to.x - current_.x;
    const int32_t dy = to.y - current_.y;
    if (dx == 0) Numbers({dy}, kVLineTo);
    else if (dy == 0) Numbers({dx}, kHLineTo);
    else Numbers({dx, dy}, kRLineTo);
    current_ = to;
  }
  void CurveTo(T1Point c1, T1Point c2, T1Point end) {
    Numbers({c1.x - current_.x, c1.y - current_.y, c2.x - c1.x, c2.y - c1.y, end.x - c2.x, end.y - c2.y},
            kRRCurveTo);
    current_ = end;
  }
  // A quadratic segment from the current point over the control to the end, as a cubic.
  void QuadTo(T1Point control, T1Point end) {
    // Each cubic control lies two thirds of the way from an end point to the quadratic control:
    // from (0,0) over (30,60) to (60,0) gives (20,40) and (40,40).
    const T1Point c1{(2 * control.x + current_.x) / 3, (2 * control.y + current_.y) / 3};
    const T1Point c2{(2 * control.x + end.x) / 3, (2 * control.y + end.y) / 3};
    CurveTo(c1, c2, end);
  }
  T1Point Current() const { return current_; }

 private:
  Bytes& out_;
  T1Point current_;
};

void T1Curves(T1CharStringBuilder& builder, uint16_t type, const std::vector<T1Point>& points) {
  const size_t n = points.size();
  if (type == kLineRecord) {
    for (const T1Point& point : points) builder.LineTo(point);
  } else if ((type & kCubicBit) != 0) {
    size_t i = 0;
    for (; i + 3 <= n; i += 3) builder.CurveTo(points[i], points[i + 1], points[i + 2]);
    // Two points left over make a curve whose first control is the current point; a single one is
    // dropped.
    if (n - i == 2) builder.CurveTo(builder.Current(), points[i], points[i + 1]);
  } else if (n >= 2) {
    // All points but the last are controls, and the curve passes midway between neighbours:
    // (10,0), (20,10), (30,10) gives one segment over (10,0) to (15,5) and one over (20,10) to
    // (30,10).
    for (size_t i = 0; i + 1 < n; ++i) {
      const T1Point& next = points[i + 1];
      const T1Point end = i + 2 == n ? next
                                     : T1Point{(points[i].x + next.x) >> 1, (points[i].y + next.y) >> 1};
      builder.QuadTo(points[i], end);
    }
  }
}

// One contour's curve records; false when the contour is damaged.
bool T1Contour(T1CharStringBuilder& builder, std::span<const uint8_t> contour) {
  builder.MoveTo(T1PointAt(contour.data() + 8));
  size_t at = kContourHeader;
  while (at + kCurveHeader <= contour.size()) {
    const auto type = static_cast<uint16_t>(T1Int16(contour.data() + at));
    const auto count = static_cast<uint16_t>(T1Int16(contour.data() + at + 2));
    at += kCurveHeader;
    // The loop condition keeps at within the contour, so the subtraction cannot wrap. Curves of
    // earlier records stay written when this fails.
    if (size_t{count} * kPointBytes > contour.size() - at) return false;
    std::vector<T1Point> points;
    points.reserve(count);
    for (uint16_t i = 0; i < count; ++i, at += kPointBytes) points.push_back(T1PointAt(contour.data() + at));
    T1Curves(builder, type, points);
  }
  return true;
}

}  // namespace

int32_t FontIdFromName(std::string_view name) {
  name = name.substr(0, kNameDigitsLimit);
  int64_t value = 0;
  for (char c : name) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) break;
    value = value * 10 + (c - '0');
    // Testing after each digit holds the 64-bit value far from overflow; a longer number ends as
    // INT32_MAX.
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(value);
}

// Small numbers take fewer bytes: 100 becomes 239, 1000 becomes 250 124 (892 is 3 * 256 + 124),
// -200 becomes 251 92, and 1132 needs 255 and four bytes, high byte first.
void EncodeCharStringNumber(int32_t value, Bytes& out) {
  if (value >= -107 && value <= 107) {
    out.push_back(static_cast<uint8_t>(value + 139));
  } else if (value >= 108 && value <= 1131) {
    const int32_t v = value - 108;
    out.push_back(static_cast<uint8_t>(247 + (v >> 8)));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
  } else if (value >= -1131 && value <= -108) {
    const int32_t v = -value - 108;
    out.push_back(static_cast<uint8_t>(251 + (v >> 8)));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
  } else {
    const auto u = static_cast<uint32_t>(value);
    out.insert(out.end(), {255, static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16),
                           static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)});
  }
}

// The running key takes in each cipher byte, so a byte depends on those before it and a section
// must be encrypted in one call. With the eexec key 0xD971 the first plain byte 71 gives 0x47 ^
// 0xD9 = 0x9E.
Bytes Encrypt(std::span<const uint8_t> plain, uint16_t key) {
  Bytes cipher;
  cipher.reserve(plain.size());
  uint16_t r = key;
  for (uint8_t p : plain) {
    const auto c = static_cast<uint8_t>(p ^ (r >> 8));
    r = static_cast<uint16_t>((c + r) * 52845u + 22719u);
    cipher.push_back(c);
  }
  return cipher;
}

// The lead bytes are not added here; the plain bytes must already start with them.
std::string EexecHex(std::span<const uint8_t> plain) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(plain.size() * 2);
  for (uint8_t c : Encrypt(plain, kEexecKey)) {
    hex.push_back(kDigits[c >> 4]);
    hex.push_back(kDigits[c & 0xF]);
  }
  return hex;
}

std::string EexecLines(std::string_view hex) {
  std::string text;
  text.reserve(hex.size() + hex.size() / kHexLine * 2 + 2 + kZeroLines * (kHexLine + 2) + 13);
  for (size_t at = 0; at < hex.size(); at += kHexLine) {
    text.append(hex.substr(at, kHexLine));
    text.append("\r\n");
  }
  for (int i = 0; i < kZeroLines; ++i) text.append(std::string(kHexLine, '0') + "\r\n");
  text.append("cleartomark\r\n");
  return text;
}

std::optional<Bytes> CharStringOf(std::span<const uint8_t> outline) {
  if (outline.size() < kRecordHeader) return std::nullopt;
  Bytes charString(std::begin(kLeadBytes), std::end(kLeadBytes));
  T1CharStringBuilder builder(charString);
  builder.Start(T1Int16(outline.data() + 2), T1Int16(outline.data() + 8), T1Int16(outline.data() + 4));
  size_t at = kRecordHeader;
  while (at + kContourHeader <= outline.size()) {
    const uint32_t size = T1UInt32(outline.data() + at);
    // A size under 16 leaves no room for the start point, and a size of 0 would never advance the
    // loop. Such a contour ends the outline, and those before it are kept.
    if (size < kContourHeader || size > outline.size() - at) break;
    const bool whole = T1Contour(builder, outline.subspan(at, size));
    charString.push_back(kClosePath);
    if (!whole) break;
    at += size;
  }
  charString.push_back(kEndChar);
  return charString;
}

Bytes CharStringEntry(uint16_t downloadCode, std::span<const uint8_t> charString) {
  char head[32];
  // Encryption keeps the length, so the plain size, lead bytes included, can be written before the
  // cipher exists. Download code 0x141 is named /G41.
  const int length = std::snprintf(head, sizeof head, "/G%02X %zu RD ", downloadCode & 0xFF, charString.size());
  Bytes entry(head, head + length);
  const Bytes cipher = Encrypt(charString, kCharStringKey);
  entry.insert(entry.end(), cipher.begin(), cipher.end());
  entry.insert(entry.end(), {' ', 'N', 'D', ' '});
  return entry;
}

}  // namespace psfont
