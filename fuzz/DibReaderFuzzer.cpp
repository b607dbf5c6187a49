// Arbitrary bytes as the packed bitmap of an RT_BITMAP resource. A read either fails
// with a reason and no bitmap, or gives a bitmap within the size limits whose every
// pixel can be read.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "platform/gdi/DibReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem;
  auto bitmap = plat::DibReader::Read(std::span(data, size), problem);
  if (!bitmap) {
    if (problem.empty()) fuzz::Report("a refused bitmap gave no reason");
    return 0;
  }
  if (bitmap->Width() <= 0 || bitmap->Height() <= 0 || bitmap->Width() > plat::DibReader::kMaxSide ||
      static_cast<size_t>(bitmap->Width()) * bitmap->Height() > plat::DibReader::kMaxPixels) {
    fuzz::Report("a bitmap outside the size limits was read");
  }
  plat::Pixel all = 0;
  for (int y = 0; y < bitmap->Height(); ++y) {
    for (int x = 0; x < bitmap->Width(); ++x) all |= bitmap->Get(x, y);
  }
  if (all > 0xFFFFFFu) fuzz::Report("a pixel holds more than 24 bits of colour");
  return 0;
}
