// The PCL 5 writer's reading of a resident font's selection data (from the model or a
// font-data file): the selection made a template and a label font definition. Input:
// the selection text.

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "writers/pcl5/fonts/Pcl5FontSelection.h"

namespace {

void WriteSeeds() {
  for (const char* seed : {"\x1B(8U\x1B(s1p12v0s3b4099T", "\x1B(19U\x1B(s0p#PITCHh#HEIGHTv0s0b3T", "\x1B(s1P",
                           "(99999999999U(s", "\x1B(s-1.5p+2h.v"}) {
    const std::string text(seed);
    fuzz::WriteSeed(fuzz::Bytes(text.begin(), text.end()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::Initialize(WriteSeeds); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string selection(reinterpret_cast<const char*>(data), size);
  const std::string label = pcl5font::PclSelectionToLabelFont(selection);
  if (label.rfind("SD", 0) != 0) fuzz::Report("a label font definition without SD");
  if (label.size() > 2 && label[2] == ',') fuzz::Report("a definition starting with a comma");
  // At most the symbol set and six kinds, each with a number no longer than the selection.
  if (label.size() > 2 + 12 + 6 * (3 + size)) fuzz::Report("a definition longer than its selection allows");
  const std::string expanded = pcl5font::ResidentSelectionTemplate(selection);
  if (expanded.size() > selection.size() + 3 * 30) fuzz::Report("a template grew more than its markers allow");
  return 0;
}
