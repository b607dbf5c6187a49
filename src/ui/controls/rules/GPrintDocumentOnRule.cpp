/*
 * Reports the first reason that Print Document On cannot be chosen freely; it changes no setting
 * itself.
 */
#include "ui/controls/rules/GPrintDocumentOnRule.h"

#include "model/attributes/AttributeIds.h"
#include "ui/wrappers/MediaLookups.h"

int16_t GPrintDocumentOnRule::FindReason() const {
  if (HasSeveralPagesPerSheet()) return rules::kNeedsOnePagePerSheet;
  // TrueType as bitmaps conflicts only on printers that do not send pages as raster.
  if (Setting(attr::kTTAsBitmapSetting) != 0 && !SendsPagesAsRaster()) return rules::kNeedsNoTrueTypeBitmaps;
  if (IsBooklet()) return rules::kNeedsNoBooklet;
  if (IsScaled()) return rules::kNeedsFullScale;
  if (ui::IsOutsideCustomLimits(*Context(), 0) != 0) return rules::kAlwaysWithThisSize;
  return rules::kNoReason;
}

void GPrintDocumentOnRule::Apply(const GChangeList&, int) {
  const int16_t reason = FindReason();
  if (reason != rules::kNoReason) Report(reason);
}
