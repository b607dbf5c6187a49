#pragma once

#include <cstdint>
#include <span>
#include <string>

class GDriver;
class GFontDIMMFile;

namespace fontdimms {
struct FontImportErrors;
}

// Converts a cartridge metrics file (PCM) into fonts of a DIMM file: each embedded PFM is
// converted in turn until one fails; the faces Windows lacks and the file that failed go
// to the error lists.
class GPCMConverter {
 public:
  GPCMConverter(GDriver& printer, GFontDIMMFile& dimm, fontdimms::FontImportErrors& errors)
      : printer_(printer), dimm_(dimm), errors_(errors) {}

  // True when at least one font was added; the DIMM file then carries the cartridge's
  // name.
  [[nodiscard]] bool Convert(const std::u16string& path);
  [[nodiscard]] const std::u16string& CartridgeName() const { return cartridgeName_; }

 private:
  // The file the screen font of one embedded PFM is installed from: a temporary copy in
  // the spool directory when the converter library is there (removed by the caller),
  // else empty.
  std::u16string ScreenFontCopy(std::span<const uint8_t> pfm);

  GDriver& printer_;
  GFontDIMMFile& dimm_;
  fontdimms::FontImportErrors& errors_;
  std::u16string cartridgeName_;
};
