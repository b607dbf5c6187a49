// Arbitrary bytes as a cartridge metrics file (PCM): the embedded PFM files it lists lie
// inside it, one after another, and each is read as a PFM file.

#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "support/FontMetricsBuilder.h"
#include "ui/controls/fontdimms/PcmCartridgeReader.h"
#include "ui/controls/fontdimms/PfmFontReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return fuzz::Initialize([] {
    test::PfmSpec spec;
    const auto first = test::BuildPfm(spec);
    spec.face = "Garamond";
    spec.weight = 700;
    const auto second = test::BuildPfm(spec);
    fuzz::WriteSeed(test::BuildPcm("Office Cartridge", {first, second}));
    fuzz::WriteSeed(test::BuildPcm("", {first}));
  });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const fontdimms::PcmCartridge cartridge = fontdimms::PcmCartridgeReader::Read(file);
  if (cartridge.name.size() > fontdimms::PcmCartridgeReader::kMaxNameBytes) fuzz::Report("the name is too long");
  const uint8_t* previousEnd = data;
  for (std::span<const uint8_t> pfm : cartridge.pfms) {
    if (pfm.data() < previousEnd || pfm.data() + pfm.size() > data + size)
      fuzz::Report("an embedded file leaves the cartridge");
    previousEnd = pfm.data() + pfm.size();
    (void)fontdimms::PfmFontReader::Read(pfm, [](const std::string&) { return true; });
  }
  return 0;
}
