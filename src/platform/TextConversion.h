#pragma once
// Conversions between UTF-16 and multibyte text in Windows code pages, through iconv.

#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace plat {

inline constexpr UINT kCodePageUtf8 = 65001;

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// Strict conversions: false when the code page is unknown or the input is not valid
// text of the source encoding; `out` then holds the part converted before the fault.
bool MultiByteToUtf16(UINT codePage, std::string_view in, std::u16string& out);
// Characters the code page lacks become '?' and set *usedDefault when given.
bool Utf16ToMultiByte(UINT codePage, std::u16string_view in, std::string& out,
                      bool* usedDefault = nullptr);

// Lenient conversions in the process's ANSI code page: unconvertible input becomes '?'.
std::u16string AnsiToUtf16(std::string_view text);
std::string Utf16ToAnsi(std::u16string_view text);

// The code page the Windows functions use for CP_ACP.
UINT AnsiCodePage();

}  // namespace plat
