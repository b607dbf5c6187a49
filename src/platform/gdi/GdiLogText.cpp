/*
 * Turns numbers, bytes, text and coordinates into the strings that log lines are put together
 * from, each returned as a new string.
 */
#include "platform/gdi/GdiLogText.h"

#include <cstdio>

#include "platform/text/TextConversion.h"

namespace plat::gdi {

std::string HexWord(DWORD value) {
  // The prefix, eight digits and the terminator take 11 characters.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string HexBytes(std::span<const BYTE> bytes) {
  std::string text;
  for (BYTE b : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", b);
    // The separator goes before each pair but the first: 1 and 255 give "01 FF".
    if (!text.empty()) text += ' ';
    text += pair;
  }
  return text;
}

std::string Quoted(std::u16string_view text) {
  std::string quoted(1, '"');
  quoted.append(ToUtf8(text)).push_back('"');
  return quoted;
}

std::string PointText(LONG x, LONG y) { return std::to_string(x) + "," + std::to_string(y); }

std::string RectText(const RECT& r) {
  std::string text(1, '(');
  // Gives the form (1,2)-(3,4).
  text.append(PointText(r.left, r.top)).append(")-(").append(PointText(r.right, r.bottom)).push_back(')');
  return text;
}

}  // namespace plat::gdi
