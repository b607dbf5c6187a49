#pragma once

#include <cstdint>
#include <string>

#include "ol/strings/OLCString.h"

struct GFontDescriptor;

// Where a font's glyphs come from: a font file of the machine, by its path relative to the
// font directory, and the face in it (a collection holds several). The location names the
// font in the font-file pool too: its key is made from the location alone, so a record
// saved in one process is found under the same key in the next.
struct FontFileLocation {
  std::string path;
  uint32_t face = 0;

  bool operator==(const FontFileLocation&) const = default;

  // The path as the font records store it.
  [[nodiscard]] OLCString StoredPath() const { return OLCString(path.data(), static_cast<uint32_t>(path.size())); }

  // The pool key of the location (a hash of path and face).
  [[nodiscard]] uint32_t Key() const;
  // The font file that draws a described font: its face name, weight, italic flag and
  // character set (the encoding of its glyph selector) through the machine's fixed face
  // map. A face not found in a collection is its first.
  [[nodiscard]] static FontFileLocation Of(const GFontDescriptor& descriptor);
};
