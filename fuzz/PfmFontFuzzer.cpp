// Arbitrary bytes as a PFM file chosen for a font DIMM: the face name, the extension table
// and the selection string are found through the file's own offsets. A converted font's
// texts lie inside the bytes and its record carries one or two symbol sets.

#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "support/FontMetricsBuilder.h"
#include "ui/controls/fontdimms/PfmFontReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return fuzz::Initialize([] {
    test::PfmSpec spec;
    fuzz::WriteSeed(test::BuildPfm(spec));
    spec.pitchAndFamily = 0x21;
    spec.weight = 700;
    spec.italic = 1;
    spec.charSet = 238;
    spec.selection = "\x1b(9E\x1b(s1p10v0s3b4101T";
    spec.secondSelection = "!XL!A19U!";
    fuzz::WriteSeed(test::BuildPfm(spec));
    spec.device = "PostScript";
    spec.selection = "\x1b(19U";
    spec.secondSelection.clear();
    fuzz::WriteSeed(test::BuildPfm(spec));
  });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  // The printer takes every other string, so both the first selection string and the one
  // behind "~XL~" are reached.
  size_t asked = 0;
  const auto accepts = [&asked](const std::string&) { return (asked++ % 2) == 1 || asked > 2; };
  const fontdimms::PfmFont font = fontdimms::PfmFontReader::Read(file, accepts);
  if (font.face.size() >= size + 1 || font.selection.size() >= size + 1) fuzz::Report("a text runs past the file");
  if (font.outcome == fontdimms::PfmFont::Outcome::kConverted) {
    const size_t sets = font.record.symbolSets.size();
    if (sets < 1 || sets > 2) fuzz::Report("a converted font has no symbol set or more than two");
    if (font.record.name != font.face || font.record.data != font.selection) fuzz::Report("the record lost its texts");
  }
  return 0;
}
