#pragma once

#include <memory>

#include "writers/fonts/GTTFontFile.h"

class GTTFontFileRecord;
struct FontFileLocation;

// The font sources of the process: the font-file pool with the records of the machine's
// font files, and the metrics providers of text fonts. The module installs them when it
// starts, before any handle is bound or font spool file read, and removes them when it ends.
class FontSources {
 public:
  // Installs the process-wide pool (unless one is) and the maker of metrics providers.
  static void Install();
  // Removes both; the pool deletes the records only it holds.
  static void Remove();

  // A handle on the pooled record of a font file, and that record; the record is made and
  // pooled at the first call for its location. Null without a pool.
  struct OpenFile {
    std::unique_ptr<GTTFontFile> handle;
    GTTFontFileRecord* record = nullptr;
  };
  [[nodiscard]] static OpenFile Open(const FontFileLocation& location);
};
