#include "platform/gdi/GdiLogText.h"

#include <cstdio>

#include "platform/text/TextConversion.h"

namespace plat::gdi {

std::string HexWord(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string HexBytes(std::span<const BYTE> bytes) {
  std::string text;
  for (BYTE b : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", b);
    if (!text.empty()) text += ' ';
    text += pair;
  }
  return text;
}

std::string Quoted(std::u16string_view text) { return "\"" + ToUtf8(text) + "\""; }

std::string PointText(LONG x, LONG y) { return std::to_string(x) + "," + std::to_string(y); }

std::string RectText(const RECT& r) {
  return "(" + PointText(r.left, r.top) + ")-(" + PointText(r.right, r.bottom) + ")";
}

}  // namespace plat::gdi
