#pragma once
// The texts of the Job Storage page taken apart from its controls: the PIN filter, the
// cut of names to the printer panel's 16 characters, the panel's character table, and
// the UTF-8 decoding of a stored name for display.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace jobstorage {

inline constexpr size_t kNameCharacters = 16;
inline constexpr size_t kPinDigits = 4;
// The most bytes of a stored name that are decoded for display.
inline constexpr size_t kStoredNameBytes = 48;

// Keeps the digits 0-9, at most four of them; with `pad` "0"s go in front up to four.
// Whether the text changed.
bool FilterPin(std::u16string& text, bool pad);

// The first `count` characters of the text; a surrogate pair is never split (the cut
// goes before it).
[[nodiscard]] std::u16string FirstCharacters(std::u16string_view text, size_t count);

// Whether the printer panel's character table (16-bit fields of a format-4 character
// map's segments) holds the character; false for a table that holds no segment.
[[nodiscard]] bool PanelShows(std::span<const uint8_t> table, char16_t c);

// The UTF-16 units a stored name of these bytes takes: its non-zero bytes less the
// trailing bytes each lead byte announces; never below 0.
[[nodiscard]] size_t DecodedLength(std::string_view stored);
// A stored name as the page shows it: at most 48 of its bytes decoded as strict UTF-8
// into at most 16 units, stopping at the first sequence that is cut off or not legal,
// at a surrogate code and where a character no longer fits.
[[nodiscard]] std::u16string DecodeStoredName(std::string_view stored);

}  // namespace jobstorage
