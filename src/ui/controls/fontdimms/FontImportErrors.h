#pragma once

#include <string>
#include <vector>

namespace fontdimms {

// The font files an import could not use, by reason, as the error dialog lists them.
struct FontImportErrors {
  std::vector<std::u16string> damaged;      // invalid or damaged files
  std::vector<std::u16string> unsupported;  // a format this driver does not support
  std::vector<std::u16string> mustInstall;  // faces Windows must have before the DIMM's fonts print

  bool Empty() const { return damaged.empty() && unsupported.empty() && mustInstall.empty(); }
  void Clear() {
    damaged.clear();
    unsupported.clear();
    mustInstall.clear();
  }
};

}  // namespace fontdimms
