// Arbitrary bytes as a module's version block, taken by GModuleVersionInfo: a block it
// keeps has a translation list within its bytes, and its first translation is selected.

#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "ui/utilities/GModuleVersionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const GModuleVersionInfo version(std::span<const uint8_t>(data, size));
  if (!version.IsLoaded()) {
    if (version.Translation() != nullptr) fuzz::Report("a dropped block answers a translation");
    return 0;
  }
  if (version.TranslationCount() == 0) fuzz::Report("a kept block has no translation");
  if (size_t{version.TranslationCount()} * 4 > size) fuzz::Report("more translations than bytes");
  if (version.Translation() == nullptr || (*version.Translation() >> 16) != version.CodePage()) {
    fuzz::Report("the selected translation is not the one answered");
  }
  return 0;
}
