#pragma once
// Conversions between UTF-16 and multibyte text in Windows code pages, through iconv.
//
// The known code pages are the single-byte pages 437, 850, 852, 866, 874 and 1250-1258,
// the double-byte pages 932, 936, 949 and 950, and UTF-8 (65001). Code page 1252 maps
// its five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) to the C1 controls of the
// same value and back, so every byte string survives a round trip through it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace plat {

inline constexpr UINT kCodePageUtf8 = 65001;

// Largest number of bytes one character takes in the code page: 1 for single-byte
// pages, 2 for double-byte pages, 4 for UTF-8; 0 for a page that is not known.
UINT MaxCharBytes(UINT codePage);

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// Strict conversions: false when the code page is unknown or the input is not valid
// text of the source encoding; `out` then holds the part converted before the fault.
[[nodiscard]] bool MultiByteToUtf16(UINT codePage, std::string_view in, std::u16string& out);
// Characters the code page lacks become '?' and set *usedDefault when given.
[[nodiscard]] bool Utf16ToMultiByte(UINT codePage, std::u16string_view in, std::string& out,
                                    bool* usedDefault = nullptr);

// Decoding with a choice: without a replacement, undecodable input fails the conversion
// (`out` holds the part before the fault); with one, each undecodable byte becomes it.
[[nodiscard]] bool DecodeText(UINT codePage, std::string_view in, std::u16string& out,
                              std::optional<char16_t> replacement);
// Encoding with a choice: without default bytes, a character the page lacks (or a lone
// surrogate) fails the conversion; with them, each such character becomes those bytes
// and *usedDefault is set when given.
[[nodiscard]] bool EncodeText(UINT codePage, std::u16string_view in, std::string& out,
                              std::optional<std::string_view> defaultBytes, bool* usedDefault);

// Bytes taken by the first character of `text`; 0 when `text` does not begin with a
// complete, valid character of the code page.
size_t FirstCharBytes(UINT codePage, std::string_view text);

// Lenient conversions in the process's ANSI code page: unconvertible input becomes '?'.
std::u16string AnsiToUtf16(std::string_view text);
std::string Utf16ToAnsi(std::u16string_view text);
// A text of the ANSI code page as UTF-8, for hosts that show what the machine's programs
// wrote narrow.
std::string AnsiToUtf8(std::string_view text);

// The code page the Windows functions use for CP_ACP: the OS profile's ANSI code page.
UINT AnsiCodePage();

}  // namespace plat
