/*
 * Appends complete PJL lines to one growing text and supplies the helpers that prepare values for
 * them. Callers check a text with PJLSafeOr, wrap it with Quoted and pass it to Set, which does no
 * checking itself.
 */
#include "pipeline/pjl/PJLText.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/TextConversion.h"

namespace {

constexpr std::string_view kPrefix = "@PJL ";
constexpr std::string_view kSet = "SET ";
constexpr char kQuote = '"';

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void PJLText::Command(std::string_view body) {
  text_ += kPrefix;
  text_ += body;
  text_ += kLineEnd;
}

void PJLText::Set(std::string_view variable, std::string_view value) {
  // Callers rely on this to skip settings whose table lookup found nothing; a quoted empty value
  // is two characters long and is still written.
  if (value.empty()) return;
  text_ += kPrefix;
  text_ += kSet;
  text_ += variable;
  text_ += '=';
  text_ += value;
  text_ += kLineEnd;
}

void PJLText::SetLine(std::string_view body) {
  if (body.empty()) return;
  text_ += kPrefix;
  text_ += kSet;
  text_ += body;
  text_ += kLineEnd;
}

std::string PJLText::Quoted(std::string_view value) {
  std::string quoted(1, kQuote);
  quoted += value;
  quoted += kQuote;
  return quoted;
}

bool IsPJLSafe(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // A quote would end the quoted value early, and a control byte such as a line feed would end
    // the line.
    if ((byte < 0x20 && byte != '\t') || byte == kQuote) return false;
  }
  return true;
}

std::string PJLSafeOr(std::string_view text, std::string_view replacement) {
  return std::string(IsPJLSafe(text) ? text : replacement);
}

// A bitwise CRC-16 with the reflected polynomial 0xA001, starting from 0. A result of 0, as for an
// empty text, is returned as 0xFFFF.
uint16_t UsageChecksum(std::string_view text) {
  uint16_t crc = 0;
  for (char c : text) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc == 0 ? 0xFFFF : crc;
}

std::string Utf16ToUtf8(std::u16string_view text, size_t maxUnits) {
  size_t end = std::min(text.size(), maxUnits);
  // A pair whose low half falls past the cut is left out whole.
  if (end > 0 && end < text.size() && IsHighSurrogate(text[end - 1]) && IsLowSurrogate(text[end])) --end;
  return plat::ToUtf8(text.substr(0, end));
}

std::string HexCodes(std::string_view text) {
  std::string out;
  char buffer[4];
  for (char c : text) {
    // The mask keeps the low seven bits, so a code has at most two digits and fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%x", static_cast<unsigned>(c) & 0x7F);
    out += buffer;
  }
  return out;
}

std::string TableText(std::initializer_list<std::pair<int32_t, const char*>> table, int32_t value) {
  for (const auto& entry : table) {
    if (entry.first == value) return entry.second;
  }
  return {};
}

bool IsSettingOn(const std::optional<int32_t>& value) { return value.has_value() && *value != 0; }
