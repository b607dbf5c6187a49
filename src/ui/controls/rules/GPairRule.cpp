/*
 * Supplies what the pair rules share: clearing their state and reason, reporting a conflict, and
 * reading the layout choices that many of them test.
 */
#include "ui/controls/rules/GPairRule.h"

#include "model/attributes/AttributeIds.h"
#include "model/values/GCapabilities.h"
#include "ui/context/GUIContext.h"

namespace {
constexpr int16_t kFullScale = 100;
}  // namespace

void GPairRule::Reset() {
  ClearState(pair_.state);
  ClearState(pair_.reason);
}

// The state is only ever raised, so a stronger one already set, such as hidden, survives.
void GPairRule::Report(int16_t reason, int16_t state) {
  RaiseStateToAtLeast(pair_.state, state);
  WriteReason(reason);
}

bool GPairRule::IsScaled() const { return Setting(attr::kScaleChoice, kFullScale) != kFullScale; }
bool GPairRule::HasSeveralPagesPerSheet() const { return Setting(attr::kNUpChoice, 1) != 1; }
bool GPairRule::IsBooklet() const { return Setting(attr::kBookletPrintingChoice) != 0; }
// Exactly 1 counts as on, whereas any nonzero booklet choice does.
bool GPairRule::IsFittedToOtherSize() const { return Setting(attr::kFitToOtherSizeChoice) == 1; }

bool GPairRule::SendsPagesAsRaster() const {
  const auto* capabilities = dynamic_cast<const GCapabilities*>(
      Context()->DeviceView().FindAttribute(attr::kLayoutCapabilities, GCapabilities::kClassId));
  // A printer without a capabilities attribute counts as not sending raster.
  return capabilities != nullptr && capabilities->IsSet(0);
}
