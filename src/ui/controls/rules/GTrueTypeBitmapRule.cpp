/*
 * Finds the first obstacle in a fixed order, reports it and sets both settings of the option to 0.
 * Without an obstacle nothing is written, so this rule does not switch the option on again.
 */
#include "ui/controls/rules/GTrueTypeBitmapRule.h"

#include "model/attributes/AttributeIds.h"

namespace {
constexpr int16_t kPageRasterRendering = 3;
}  // namespace

int16_t GTrueTypeBitmapRule::FindReason() const {
  // Returns in either case, so scaling, booklet and the other layouts are not examined on such a
  // printer.
  if (SendsPagesAsRaster()) {
    return Setting(attr::kRasterizationChoice) == kPageRasterRendering ? rules::kNeedsNoPageRaster : rules::kNoReason;
  }
  if (IsScaled()) return rules::kNeedsFullScale;
  if (HasSeveralPagesPerSheet()) return rules::kNeedsOnePagePerSheet;
  if (IsFittedToOtherSize()) return rules::kNeedsNoPrintDocumentOn;
  if (IsBooklet()) return rules::kNeedsNoBooklet;
  return rules::kNoReason;
}

void GTrueTypeBitmapRule::Apply(const GChangeList&, int) {
  const int16_t reason = FindReason();
  if (reason == rules::kNoReason) return;
  Report(reason);
  SetSetting(attr::kPresetTTAsBitmap, 0);
  SetSetting(attr::kTTAsBitmapSetting, 0);
}
