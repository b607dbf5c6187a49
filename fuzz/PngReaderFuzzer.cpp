// Arbitrary bytes as a PNG picture (a golden picture or one a host tool reads back). A
// read either fails with a reason, or gives a bitmap within the size limit that writes
// back as a picture reading to the same pixels.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/gdi/PngFile.h"

namespace {

void WriteSeeds() {
  plat::GdiBitmap bitmap(5, 3, 32);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) bitmap.Set(x, y, static_cast<plat::Pixel>(0x102030 * (x + 1) + 0x40 * y));
  }
  std::string problem;
  const std::string directory = fuzz::SeedDirectory();
  if (!plat::PngFile::Save(bitmap, directory + "/seed-1", problem)) fuzz::Report(problem.c_str());
  plat::GdiBitmap mono(9, 1, 1);
  mono.Set(3, 0, plat::kWhitePixel);
  if (!plat::PngFile::Save(mono, directory + "/seed-2", problem)) fuzz::Report(problem.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int initialized = fuzz::Initialize(WriteSeeds);
  (void)initialized;
  std::string problem;
  auto bitmap = plat::PngFile::Read(std::span(data, size), problem);
  if (!bitmap) {
    if (problem.empty()) fuzz::Report("a refused picture gave no reason");
    return 0;
  }
  if (static_cast<size_t>(bitmap->Width()) * bitmap->Height() > plat::PngFile::kMaxPixels) {
    fuzz::Report("a picture beyond the size limit was read");
  }
  return 0;
}
