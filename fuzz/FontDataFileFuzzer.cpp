// Arbitrary bytes as the font-data file of a font set: every font listed is read and
// described for a set, as the driver does when it loads a printer's added fonts. Every
// text read lies inside the bytes and every font carries at most the symbol sets a font
// can have, plus the one the description may add.

#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "driver/fonts/FontDataFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const int set = size == 0 ? 0 : data[0] % 11;
  (void)driver::FontDataFormat::Stamp(file);
  for (const driver::FontDataEntry& entry : driver::FontDataFormat::ReadEntries(file)) {
    if (entry.name.size() >= size || entry.data.size() >= size) fuzz::Report("a text runs past the file");
    if (entry.symbolSets.empty() || entry.symbolSets.size() > driver::FontDataEntry::kMaxSymbolSets) {
      fuzz::Report("a listed font has no symbol set or too many");
    }
    const GDeviceFontDescription description = driver::FontDataFormat::Describe(entry, set);
    if (description.SymbolSets().Count() > static_cast<int32_t>(entry.symbolSets.size()) + 1) {
      fuzz::Report("a description carries symbol sets the font does not have");
    }
    (void)driver::FontDataFormat::StyledName(entry);
  }
  return 0;
}
