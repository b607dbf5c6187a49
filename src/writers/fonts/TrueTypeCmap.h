#pragma once

#include <cstdint>
#include <span>

#include "platform/bytes/WorkBudget.h"

// The character-to-glyph tables of a TrueType font: choosing the cmap subtable that suits
// a text encoding, looking a code up in a format 4 or format 2 subtable, and the vertical
// forms of glyphs through mort or GSUB. Every read is checked against the table's bytes; a
// damaged table gives glyph 0 (lookups) or the glyph unchanged (vertical forms).
namespace ttf {

using TableBytes = std::span<const uint8_t>;

// The cmap subtable chosen for an encoding.
struct CmapChoice {
  int32_t found = 0;
  uint16_t format = 0;
  uint32_t offset = 0;
  uint16_t platformId = 0;
  uint16_t encodingId = 0;
};

// The encoding ids of platform 3 that suit a text encoding, most wanted first.
[[nodiscard]] std::span<const uint16_t> PreferredEncodings(int32_t encoding);
// The first platform-3 subtable, replaced by a later one whose encoding id stands earlier
// in the preference list; the search ends at the most wanted id.
[[nodiscard]] CmapChoice FindCmapSubtable(TableBytes cmap, int32_t encoding);
// The glyph of `code` in the subtable at `offset` of the cmap; 0 when none.
[[nodiscard]] uint16_t CmapFormat4Lookup(TableBytes cmap, uint32_t offset, uint16_t code);
[[nodiscard]] uint16_t CmapFormat2Lookup(TableBytes cmap, uint32_t offset, uint16_t code);
// The vertical substitute of a glyph, or the glyph itself.
[[nodiscard]] uint16_t MortVerticalGlyph(TableBytes mort, uint16_t glyph);
// GSUB's lookups nest three lists deep: the lookups, subtables and coverage entries it
// visits are steps of a budget scaled to the table's size (the glyph stays itself once the
// budget is spent), under a budget of its own or the one given.
[[nodiscard]] uint16_t GsubVerticalGlyph(TableBytes gsub, uint16_t glyph);
[[nodiscard]] uint16_t GsubVerticalGlyph(TableBytes gsub, uint16_t glyph, plat::WorkBudget& budget);

}  // namespace ttf
