#include "EchoedText.h"

#include <cstdint>

namespace {

// The length of the whole UTF-8 character at the start of `bytes` (shortest form, no
// surrogate, at most U+10FFFF), 0 when it starts none; its code point in `code`.
size_t WholeCharacter(std::string_view bytes, char32_t& code) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const uint8_t lead = byte(0);
  size_t length = 0;
  char32_t lowest = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, lowest = 0x80, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, lowest = 0x800, code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, lowest = 0x10000, code = lead & 0x07u;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code < lowest || code > 0x10FFFF || surrogate ? 0 : length;
}

// Characters that would not show as themselves on one line: controls, and the marks
// that break a line or turn the direction of the text after them.
bool Hidden(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x200E || code == 0x200F ||
         (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

void AppendEscaped(std::string& text, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    text += "\\x";
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
}

}  // namespace

std::string EchoedText(std::string_view bytes) {
  std::string text;
  size_t at = 0;
  for (size_t characters = 0; at < bytes.size() && characters < kEchoedCharacters; ++characters) {
    char32_t code = 0;
    const size_t length = WholeCharacter(bytes.substr(at), code);
    const std::string_view character = bytes.substr(at, length == 0 ? 1 : length);
    if (length == 0 || Hidden(code)) {
      AppendEscaped(text, character);
    } else {
      text += code == U'\\' ? std::string_view("\\\\") : character;
    }
    at += character.size();
  }
  if (at < bytes.size()) text += "... (" + std::to_string(bytes.size()) + " bytes)";
  return text;
}

std::string EchoedQuoted(std::string_view bytes) { return "\"" + EchoedText(bytes) + "\""; }
