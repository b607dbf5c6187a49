/*
 * Byte-by-byte filters that return new strings: one keeps the text's length, the other grows it
 * with escapes.
 */
#include "writers/postscript/PSEscape.h"

#include <cstdint>

namespace ps {

std::string CommentText(std::string_view text) {
  std::string safe(text);
  for (char& c : safe) {
    // Where char is signed, bytes from 0x80 up would otherwise compare below 0x20 and be blanked.
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return safe;
}

std::string StringLiteral(std::string_view text) {
  std::string literal = "(";
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (c == '(' || c == ')' || c == '\\') {
      literal += '\\';
      literal += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      literal += '\\';
      // Always three digits, so a digit that follows isn't read into the escape: 0xE9 gives \351.
      literal += static_cast<char>('0' + (byte >> 6));
      literal += static_cast<char>('0' + ((byte >> 3) & 7));
      literal += static_cast<char>('0' + (byte & 7));
    } else {
      literal += c;
    }
  }
  return literal + ')';
}

}  // namespace ps
