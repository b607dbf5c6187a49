#pragma once

#include <cstdint>

// The application flags of the process: read once when the module starts (from the
// sibling module's "GetAppFlags"), 0 until then, and copied by every UI driver object
// when it works out its own flags.
class GApplicationFlags {
 public:
  [[nodiscard]] static uint32_t Get();
  static void Set(uint32_t flags);
};
