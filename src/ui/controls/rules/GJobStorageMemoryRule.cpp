/*
 * Offers job storage only with enough memory and a disk: 64 with disk value 1 passes, 63 does not.
 */
#include "ui/controls/rules/GJobStorageMemoryRule.h"

#include "model/attributes/AttributeIds.h"

namespace {
constexpr int16_t kLeastMegabytes = 64;
}  // namespace

void GJobStorageMemoryRule::Apply(const GChangeList&, int) {
  if (Setting(attr::kMemory, kLeastMegabytes) >= kLeastMegabytes && Setting(attr::kPrinterHardDisk) == 1) {
    ClearState(Pair().state);
  } else {
    Report(rules::kNeedsMemoryAndDisk);
  }
}
