/*
 * Filters a typed PIN, cuts names without splitting a character, and turns a stored UTF-8 name
 * into UTF-16 text. Decoding goes over the same clipped bytes twice: DecodedLength counts the
 * units to expect, then DecodeStoredName decodes up to that count or 16, whichever is less.
 * Malformed input ends the text early, and what was decoded before it is kept. The functions share
 * no state.
 */
#include "ui/controls/jobstorage/JobNameText.h"

#include <algorithm>

#include "ui/utilities/CmapCoverage.h"

namespace jobstorage {
namespace {

// The trailing bytes a byte announces when the target length is counted.
size_t CountedTrailingBytes(uint8_t byte) {
  if (byte >= 0xC0 && byte <= 0xDF) return 1;
  if (byte >= 0xE0 && byte <= 0xEF) return 2;
  if (byte >= 0xF0 && byte <= 0xF7) return 3;
  if (byte >= 0xF8 && byte <= 0xFB) return 4;
  if (byte >= 0xFC && byte <= 0xFD) return 5;
  return 0;
}

// The trailing bytes a lead byte takes when decoding: 0xFE and 0xFF count five.
size_t DecodedTrailingBytes(uint8_t byte) { return byte >= 0xFE ? 5 : CountedTrailingBytes(byte); }

// Summing raw bytes with six-bit shifts adds their marker bits too; these offsets, indexed by the
// number of trailing bytes, take them out. C3 A9 sums to 0x3169, and less 0x3080 that is 0xE9.
constexpr uint32_t kOffsets[] = {0, 0x3080, 0xE2080, 0x3C82080};

bool IsLegalSequence(const uint8_t* bytes, size_t length) {
  // Also keeps the index into kOffsets within its four entries, as a longer sequence ends the
  // decoding.
  if (length > 4) return false;
  for (size_t i = 1; i < length; ++i) {
    if (bytes[i] < 0x80 || bytes[i] > 0xBF) return false;
  }
  const uint8_t lead = bytes[0];
  if (length == 1) return lead < 0x80;
  if (lead < 0xC2 || lead > 0xF4) return false;
  const uint8_t second = bytes[1];
  if (lead == 0xE0 && second < 0xA0) return false;
  if (lead == 0xF0 && second < 0x90) return false;
  if (lead == 0xF4 && second > 0x8F) return false;
  return true;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

bool FilterPin(std::u16string& text, bool pad) {
  std::u16string digits;
  for (char16_t c : text) {
    if (c >= u'0' && c <= u'9' && digits.size() < kPinDigits) digits.push_back(c);
  }
  // With padding, "12a" becomes "0012" and an empty text becomes "0000".
  if (pad && digits.size() < kPinDigits) digits.insert(0, kPinDigits - digits.size(), u'0');
  const bool changed = digits != text;
  text = std::move(digits);
  return changed;
}

std::u16string FirstCharacters(std::u16string_view text, size_t count) {
  if (text.size() <= count) return std::u16string(text);
  size_t cut = count;
  // text[cut] exists here, because a text no longer than count has already returned.
  if (cut > 0 && IsHighSurrogate(text[cut - 1]) && IsLowSurrogate(text[cut])) --cut;
  return std::u16string(text.substr(0, cut));
}

bool PanelShows(std::span<const uint8_t> table, char16_t c) { return CmapCoversChar(c, table) != 0; }

size_t DecodedLength(std::string_view stored) {
  stored = stored.substr(0, std::min(stored.size(), kStoredNameBytes));
  size_t units = 0;
  size_t trailing = 0;
  for (char c : stored) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte != 0) ++units;
    trailing += CountedTrailingBytes(byte);
  }
  // A lone E2 counts one unit but two trailing bytes; the unsigned difference would wrap.
  return units > trailing ? units - trailing : 0;
}

std::u16string DecodeStoredName(std::string_view stored) {
  stored = stored.substr(0, std::min(stored.size(), kStoredNameBytes));
  const size_t capacity = std::min(DecodedLength(stored), kNameCharacters);
  std::u16string decoded;
  const auto* at = reinterpret_cast<const uint8_t*>(stored.data());
  const uint8_t* end = at + stored.size();
  while (at < end && *at != 0) {  // shown in an edit, the name ends at a zero
    const size_t extra = DecodedTrailingBytes(*at);
    // Has to precede IsLegalSequence, which reads all the announced bytes without knowing the end.
    if (extra >= static_cast<size_t>(end - at)) break;   // cut off by the end of the input
    if (!IsLegalSequence(at, extra + 1)) break;
    uint32_t value = 0;
    for (size_t i = 0; i <= extra; ++i) value = (value << 6) + at[i];
    value -= kOffsets[extra];
    if (decoded.size() >= capacity) break;
    if (value <= 0xFFFF) {
      // IsLegalSequence lets ED A0 80 through, which decodes to 0xD800.
      if (value >= 0xD800 && value <= 0xDFFF) break;
      decoded.push_back(static_cast<char16_t>(value));
    } else {
      if (value > 0x10FFFF || decoded.size() + 2 > capacity) break;
      // 0x1F600 becomes 0xD83D and 0xDE00; the low half needs no subtraction, since 0x10000 has no
      // bits in the lower ten.
      decoded.push_back(static_cast<char16_t>(((value - 0x10000) >> 10) + 0xD800));
      decoded.push_back(static_cast<char16_t>((value & 0x3FF) | 0xDC00));
    }
    at += extra + 1;
  }
  return decoded;
}

}  // namespace jobstorage
