/*
 * Keeps raster rendering, text as black and the page layout from being combined. Apply first finds
 * the layout conflict, then branches on the rendering mode: a raster mode gives way to the layout,
 * page raster switches text as black off, and in the other modes the conflict or text as black
 * decides which tips appear. The tips go through three state and reason pairs, so Reset and
 * WriteAllReasons walk the same table.
 */
#include "ui/controls/rules/GColorQualityRule.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

namespace {
constexpr int16_t kAuto = 0;
constexpr int16_t kGraphicsRaster = 2;
constexpr int16_t kPageRaster = 3;
constexpr rules::StatePair kPairs[] = {rules::kTextAsBlackPair, rules::kGraphicsRasterPair, rules::kPageRasterPair};
}  // namespace

void GColorQualityRule::Reset() {
  for (const rules::StatePair& pair : kPairs) {
    ClearState(pair.state);
    ClearState(pair.reason);
  }
}

// The order decides which tip is shown: two pages per sheet with a watermark gives the
// pages-per-sheet reason.
int16_t GColorQualityRule::LayoutConflict() const {
  OLWString watermark;
  (void)Context()->SettingsView().GetWString(attr::kSelectedWatermarkName, watermark);
  if (HasSeveralPagesPerSheet()) return rules::kColourNeedsOnePagePerSheet;
  if (watermark.Length() != 0) return rules::kColourEffectsConflict;
  if (IsScaled()) return rules::kColourNeedsFullScale;
  if (IsBooklet()) return rules::kNeedsNoBooklet;
  if (Setting(attr::kFitToOtherSizeChoice) != 0) return rules::kNeedsNoPrintDocumentOn;
  return rules::kNoReason;
}

void GColorQualityRule::WriteAllReasons(int16_t reason) {
  for (const rules::StatePair& pair : kPairs) WriteState(pair.reason, reason);
}

void GColorQualityRule::WriteTextAsBlackReason() {
  RaiseStateToAtLeast(rules::kTextAsBlackPair.state, 1);
  WriteState(rules::kPageRasterPair.reason, rules::kColourNeedsNoTextAsBlack);
  WriteState(rules::kTextAsBlackPair.reason, rules::kColourNeedsNoTextAsBlack);
}

void GColorQualityRule::Apply(const GChangeList& changes, int force) {
  if (!Touches(changes, force,
               {attr::kNUpChoice, attr::kSelectedWatermarkName, attr::kRasterizationChoice, attr::kScaleChoice,
                attr::kPatternScalingChoice, attr::kTTAsBitmapSetting, attr::kTextAsBlack})) {
    return;
  }
  // All three values are read before a setting is written, so the branch taken rests on the values
  // at entry and not on what SetSetting does below.
  const int16_t rendering = Setting(attr::kRasterizationChoice);
  const int16_t conflict = LayoutConflict();
  const bool textAsBlack = Setting(attr::kTextAsBlack) == 1;
  if (rendering == kPageRaster || rendering == kGraphicsRaster) {
    if (conflict != rules::kNoReason) {
      SetSetting(attr::kRasterizationChoice, kAuto);
    } else if (rendering == kPageRaster) {
      // For example, rendering 3 with text as black at 1 and no layout conflict: text as black
      // becomes 0 and the three pairs share one reason.
      SetSetting(attr::kTextAsBlack, 0);
      RaiseStateToAtLeast(rules::kPageRasterPair.state, 1);
      WriteAllReasons(rules::kColourNeedsNoPageRaster);
    } else if (textAsBlack) {
      WriteTextAsBlackReason();
    }
    return;
  }
  // Neither raster mode is chosen here, so there is nothing to take back; a layout conflict is
  // reported ahead of text as black.
  if (conflict != rules::kNoReason) {
    RaiseStateToAtLeast(rules::kTextAsBlackPair.state, 1);
    RaiseStateToAtLeast(rules::kGraphicsRasterPair.state, 1);
    WriteAllReasons(conflict);
  } else if (textAsBlack) {
    WriteTextAsBlackReason();
  }
}
