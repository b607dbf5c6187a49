#include "platform/text/EchoedText.h"

#include <algorithm>
#include <cstdint>

#include "platform/text/TextConversion.h"

namespace plat {

namespace {

// Characters that would not show as themselves on one line: controls, the marks that
// break a line or turn the direction of the text after them, and the marks of no width
// that stand between characters unseen (a zero-width space, a word joiner, a byte-order
// mark), all in the BMP. The joiners of letters (U+200C, U+200D) are parts of words.
bool Hidden(char16_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x200B || code == 0x200E || code == 0x200F ||
         (code >= 0x2028 && code <= 0x202E) || code == 0x2060 || (code >= 0x2066 && code <= 0x2069) ||
         code == 0xFEFF;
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

// How a text is echoed: whether a backslash is doubled (so that an escape reads apart from
// a backslash the text held), and how many characters are kept.
struct EchoRule {
  bool doubledBackslash;
  size_t characters;
};

std::string Echoed(std::string_view bytes, EchoRule rule) {
  std::string text;
  size_t at = 0;
  for (size_t characters = 0; at < bytes.size() && characters < rule.characters; ++characters) {
    const size_t length = FirstCharBytes(kCodePageUtf8, bytes.substr(at));
    const std::string_view character = bytes.substr(at, length == 0 ? 1 : length);
    const std::u16string code = length == 0 ? std::u16string() : FromUtf8(character);
    if (length == 0 || (code.size() == 1 && Hidden(code[0]))) {
      AppendEscaped(text, character);
    } else {
      text += rule.doubledBackslash && character == "\\" ? std::string_view("\\\\") : character;
    }
    at += character.size();
  }
  if (at < bytes.size()) text += "... (" + std::to_string(bytes.size()) + " bytes)";
  return text;
}

// Printable ASCII alone: shown as it is.
bool PlainAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

std::string EchoedText(std::string_view bytes) { return Echoed(bytes, {true, kEchoedCharacters}); }

std::string ShownText(std::string_view bytes) {
  if (PlainAscii(bytes)) return std::string(bytes);
  return Echoed(bytes, {false, bytes.size()});
}

std::string EchoedQuoted(std::string_view bytes) {
  const std::string echoed = EchoedText(bytes);
  std::string quoted;
  quoted.reserve(echoed.size() + 2);
  quoted.append(1, '"').append(echoed).append(1, '"');
  return quoted;
}

}  // namespace plat
