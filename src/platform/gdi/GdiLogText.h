#pragma once
// How calls appear in a printer context's log: numbers, colours, bytes and text.

#include <span>
#include <string>
#include <string_view>

#include "platform/gdi/GdiTypes.h"

namespace plat::gdi {

std::string HexWord(DWORD value);
// Bytes as hexadecimal pairs separated by spaces.
std::string HexBytes(std::span<const BYTE> bytes);
// Text in double quotes, as UTF-8.
std::string Quoted(std::u16string_view text);
std::string PointText(LONG x, LONG y);
std::string RectText(const RECT& rect);

}  // namespace plat::gdi
