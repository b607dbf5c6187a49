// The values a font-file record reads once (glyph count, typographic descender, metric
// counts) and the horizontal and vertical metrics of a glyph.

#include "writers/fonts/GTTFontData.h"
#include "writers/fonts/TrueTypeTables.h"

namespace {

constexpr uint32_t kOS2TypoDescenderOffset = 70;
// numberOfHMetrics of hhea and numOfLongVerMetrics of vhea.
constexpr uint32_t kMetricCountOffset = 34;

}  // namespace

template <class T>
bool GTTFontData::ReadKnownValue(Context context, uint16_t table, uint32_t offset, KnownValue<T>& value) {
  if (value.known != 0) return true;
  uint8_t bytes[2] = {};
  if (ReadTableBytes(context, table, offset, 0, bytes, sizeof bytes) != sizeof bytes) return false;
  value.value = static_cast<T>(ttf::BigEndian16(bytes));
  value.known = 1;
  ++revision_;
  return true;
}

int32_t GTTFontData::GetNumGlyphs(Context context, uint16_t& count) {
  if (!ReadKnownValue(context, ttf::kMaxp, ttf::kMaxpGlyphCountOffset, values_.glyphCount)) return 0;
  count = values_.glyphCount.value;
  return 1;
}

int32_t GTTFontData::GetTypoDescender(Context context, int16_t& descender) {
  if (!ReadKnownValue(context, ttf::kOS2, kOS2TypoDescenderOffset, values_.typoDescender)) return 0;
  descender = values_.typoDescender.value;
  return 1;
}

int32_t GTTFontData::GetHMetrics(Context context, uint16_t glyph, uint16_t& advance, int16_t& sideBearing) {
  return GetMetrics(context, glyph, ttf::kHhea, ttf::kHmtx, values_.hMetricCount, advance, sideBearing);
}

int32_t GTTFontData::GetVMetrics(Context context, uint16_t glyph, uint16_t& advance, int16_t& sideBearing) {
  return GetMetrics(context, glyph, ttf::kVhea, ttf::kVmtx, values_.vMetricCount, advance, sideBearing);
}

// A glyph past the long metrics takes the last advance and its own entry of the side
// bearings that follow them. A font that declares no long metric has none to give.
int32_t GTTFontData::GetMetrics(Context context, uint16_t glyph, uint16_t header, uint16_t metrics,
                                KnownValue<uint16_t>& count, uint16_t& advance, int16_t& sideBearing) {
  if (!ReadKnownValue(context, header, kMetricCountOffset, count) || count.value == 0) return 0;
  const uint32_t longMetrics = count.value;
  const bool hasOwnAdvance = glyph < longMetrics;
  const uint32_t advanceAt = hasOwnAdvance ? glyph * 4u : longMetrics * 4u - 4u;
  const uint32_t bearingAt = hasOwnAdvance ? glyph * 4u + 2u : (longMetrics + glyph) * 2u;
  uint8_t advanceBytes[2] = {};
  uint8_t bearingBytes[2] = {};
  if (ReadTableBytes(context, metrics, advanceAt, 1, advanceBytes, 2) != 2 ||
      ReadTableBytes(context, metrics, bearingAt, 0, bearingBytes, 2) != 2) {
    return 0;
  }
  advance = ttf::BigEndian16(advanceBytes);
  sideBearing = static_cast<int16_t>(ttf::BigEndian16(bearingBytes));
  return 1;
}
