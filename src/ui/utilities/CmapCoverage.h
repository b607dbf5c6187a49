#pragma once
// Whether a font's character map covers a character.

#include <cstdint>
#include <span>

// The segment part of a format-4 character-to-glyph map, 16-bit fields in the host's
// byte order: at byte 2 the segment count times 2 (S), at 4 the search range, at 6 the
// entry selector, at 8 the range shift, from 10 the S/2 segment end codes, one pad
// word, then the S/2 start codes. 1 when `code` lies in a segment, else 0; 0 for an
// empty table, an odd S and a table too short for the segments it declares. The table comes
// from a font file: no search value it carries moves a read outside the end codes.
[[nodiscard]] int CmapCoversChar(uint16_t code, std::span<const uint8_t> table);
