/*
 * Collects a glyph's outline as bytes while move, line and curve calls arrive, and returns it
 * behind a metrics header from Finish. A contour is a 16-byte head (length, a zero word, start
 * point) followed by runs of points of one type. Lengths and counts are patched in later through
 * saved offsets, which stay valid when the buffer grows.
 */
#include "writers/fonts/sources/GlyphOutlineRecord.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kFixedShift = 16;
// A record holds at most this many points: a multiple of 3 that fits its 16-bit count.
constexpr uint16_t kMostPoints = 0xFFFF;

// Writes the low count bytes of value, lowest first, into space that must already exist.
void PutLittle(std::vector<uint8_t>& bytes, size_t at, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

int16_t Clamp16(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

}  // namespace

// Clamping first keeps the 16.16 result within 32 bits: 3 becomes 0x00030000, and 40000 is held at
// 32767. The 64-bit type leaves room for the arithmetic in ConicTo.
GlyphOutlineRecord::Fixed GlyphOutlineRecord::ToFixed(int32_t x, int32_t y) {
  return Fixed{int64_t{Clamp16(x)} * (1 << kFixedShift), int64_t{Clamp16(y)} * (1 << kFixedShift)};
}

void GlyphOutlineRecord::Put32(int64_t value) {
  const size_t at = contours_.size();
  contours_.resize(at + 4);
  PutLittle(contours_, at, static_cast<uint64_t>(value), 4);
}

void GlyphOutlineRecord::CloseContour() {
  if (!inContour_) return;
  // The length includes the contour's own head: a single line gives 16 + 4 + 8 = 28 bytes.
  PutLittle(contours_, contourAt_, contours_.size() - contourAt_, 4);
  inContour_ = false;
  recordType_ = 0;
}

void GlyphOutlineRecord::MoveTo(int32_t x, int32_t y) {
  CloseContour();
  current_ = ToFixed(x, y);
  contourAt_ = contours_.size();
  inContour_ = true;
  // Placeholder for the length that CloseContour fills in.
  Put32(0);
  Put32(0);
  Put32(current_.x);
  Put32(current_.y);
}

// Points continue the open record of their type while its count has room; else a new
// record starts.
void GlyphOutlineRecord::Append(uint16_t type, const Fixed* points, uint16_t count) {
  if (!inContour_) MoveTo(0, 0);
  // With 65532 points a cubic still fits and makes 65535; the next one opens a new record.
  if (recordType_ != type || recordCount_ > kMostPoints - count) {
    recordAt_ = contours_.size();
    recordType_ = type;
    recordCount_ = 0;
    contours_.resize(recordAt_ + 4);
    PutLittle(contours_, recordAt_, type, 2);
  }
  for (uint16_t i = 0; i < count; ++i) {
    Put32(points[i].x);
    Put32(points[i].y);
  }
  recordCount_ = static_cast<uint16_t>(recordCount_ + count);
  PutLittle(contours_, recordAt_ + 2, recordCount_, 2);
  // ConicTo starts its next curve from this point.
  current_ = points[count - 1];
}

void GlyphOutlineRecord::LineTo(int32_t x, int32_t y) {
  const Fixed point = ToFixed(x, y);
  Append(kLines, &point, 1);
}

// The cubic segment equal to the quadratic one: its controls lie two thirds of the way
// from each end to the quadratic control point.
void GlyphOutlineRecord::ConicTo(int32_t cx, int32_t cy, int32_t x, int32_t y) {
  const Fixed control = ToFixed(cx, cy);
  const Fixed end = ToFixed(x, y);
  // From (0,0) through control (3,6) to (6,0), the cubic controls are (2,4) and (4,4).
  auto towards = [&](const Fixed& from) {
    return Fixed{from.x + 2 * (control.x - from.x) / 3, from.y + 2 * (control.y - from.y) / 3};
  };
  const Fixed points[3] = {towards(current_), towards(end), end};
  Append(kCubics, points, 3);
}

void GlyphOutlineRecord::CubicTo(int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t x, int32_t y) {
  const Fixed points[3] = {ToFixed(c1x, c1y), ToFixed(c2x, c2y), ToFixed(x, y)};
  Append(kCubics, points, 3);
}

std::vector<uint8_t> GlyphOutlineRecord::Finish(const plat::GlyphRenderer::OutlineMetrics& metrics) {
  // Fills in the last contour's length before the bytes are copied.
  CloseContour();
  // Header bytes not set below stay 0; without contours the record is the header alone.
  std::vector<uint8_t> record(kHeaderBytes + contours_.size(), 0);
  PutLittle(record, 2, static_cast<uint16_t>(Clamp16(metrics.leftBearing)), 2);
  PutLittle(record, 4, static_cast<uint16_t>(Clamp16(metrics.advance)), 2);
  PutLittle(record, 8, static_cast<uint16_t>(Clamp16(metrics.topBearing)), 2);
  std::copy(contours_.begin(), contours_.end(), record.begin() + kHeaderBytes);
  contours_.clear();
  return record;
}
