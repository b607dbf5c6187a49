// Arbitrary bytes as a font DIMM file (a DIMM set's font-data file, or one the user
// imports): when it reads, writing it again and reading that back gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "FuzzSupport.h"
#include "ui/controls/fontdimms/GFontDIMMFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return fuzz::Initialize([] {
    GFontDIMMFile::Image image = GFontDIMMFile::NewImage();
    fuzz::WriteSeed(GFontDIMMFile::Serialize(image));
    driver::FontDataEntry font;
    font.name = "Univers -Bd -It";
    font.data = "A19U";
    font.weight = 700;
    font.italic = 1;
    font.formatAndHidden = 0x82;
    font.symbolSets = {210, 207};
    image.fonts.push_back(font);
    font.name = "Garamond";
    font.weight = 400;
    font.italic = 0;
    font.symbolSets = {208};
    image.fonts.push_back(font);
    fuzz::WriteSeed(GFontDIMMFile::Serialize(image));
  });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<GFontDIMMFile::Image> image = GFontDIMMFile::Parse(std::span<const uint8_t>(data, size));
  if (!image) return 0;
  const fuzz::Bytes written = GFontDIMMFile::Serialize(*image);
  const std::optional<GFontDIMMFile::Image> again = GFontDIMMFile::Parse(written);
  if (!again) fuzz::Report("a written DIMM file does not read");
  if (again->fonts.size() != image->fonts.size() || again->name != image->name || again->author != image->author) {
    fuzz::Report("a written DIMM file reads differently");
  }
  if (GFontDIMMFile::Serialize(*again) != written) fuzz::Report("writing a DIMM file again changes it");
  return 0;
}
