// Arbitrary bytes as a version block, queried along the paths the driver reads and a
// few that walk every level. Every value found lies inside the block.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "platform/resources/VersionBlock.h"

namespace {

constexpr const char16_t* kPaths[] = {
    u"\\",
    u"\\VarFileInfo\\Translation",
    u"\\StringFileInfo",
    u"\\StringFileInfo\\040904e4\\FileDescription",
    u"\\StringFileInfo\\040904B0\\ProductName",
    u"\\StringFileInfo\\040904b0\\ProductVersion",
    u"\\A\\B\\C\\D",
    u"\\\\",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> block(data, size);
  for (const char16_t* path : kPaths) {
    const auto value = plat::VersionBlock::Query(block, path);
    if (!value) continue;
    const size_t bytes = value->isText ? value->length * size_t{2} : value->length;
    if (value->offset > size || bytes > size - value->offset) fuzz::Report("a value runs past the block");
  }
  return 0;
}
