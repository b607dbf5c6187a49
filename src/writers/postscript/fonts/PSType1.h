#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The pieces of the published Type 1 font format the PostScript writer builds its
// downloaded outline fonts from: charstring numbers, the two encryptions, eexec sections
// in hexadecimal lines, and a glyph's charstring made from its outline record.
namespace psfont {

using Bytes = std::vector<uint8_t>;

// The key of eexec sections (their cipher written as hexadecimal) and of charstrings.
inline constexpr uint16_t kEexecKey = 55665;
inline constexpr uint16_t kCharStringKey = 4330;
// Plain bytes that lead each encrypted part; the lenIV of 4 skips them.
inline constexpr uint8_t kLeadBytes[4] = {71, 36, 181, 202};

// The number formed by the leading decimal digits of a font's entry name (its first 31
// characters), 0 when it starts with none: the font id of its blocks.
[[nodiscard]] int32_t FontIdFromName(std::string_view name);

// Appends the charstring form of a number: 1, 2 or 5 bytes.
void EncodeCharStringNumber(int32_t value, Bytes& out);

// The Type 1 encryption from the key: the cipher bytes.
[[nodiscard]] Bytes Encrypt(std::span<const uint8_t> plain, uint16_t key);
// The eexec cipher of the plain bytes as upper-case hexadecimal digits, two per byte.
[[nodiscard]] std::string EexecHex(std::span<const uint8_t> plain);
// The hexadecimal text in lines of 64 characters (the last may be shorter), each ended
// by CR LF, then the eight lines of 64 zeros and "cleartomark" that end an eexec section.
[[nodiscard]] std::string EexecLines(std::string_view hex);

// The charstring (lead bytes and commands, before encryption) of a glyph's outline
// record: sbw from its metrics, then each contour as moves, lines and curves (quadratic
// splines raised to cubic curves), closed; endchar. Nothing for a record too short for its
// metrics. A damaged contour ends the outline where it breaks.
[[nodiscard]] std::optional<Bytes> CharStringOf(std::span<const uint8_t> outline);
// The CharStrings entry of a glyph: "/Gxx <length> RD <encrypted charstring> ND ", xx the
// download code's low byte in hexadecimal.
[[nodiscard]] Bytes CharStringEntry(uint16_t downloadCode, std::span<const uint8_t> charString);

}  // namespace psfont
