/*
 * Stores the scaling permission and first replaces a paper size that could not stay without it.
 */
#include "ui/controls/configure/GLargePaperScalingFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"
#include "ui/controls/paper/GPaperSizeFeature.h"

GLargePaperScalingFeature::GLargePaperScalingFeature(GUIContext* context)
    : GValueFeature(context, attr::kScaleFromLargePaper) {}

int GLargePaperScalingFeature::SetValue(int16_t value) {
  // The limits are tested before the new value is stored, so the test still sees the old setting.
  // Any value other than 0 skips it.
  if (value == 0 && GPaperSizeFeature(Context()).IsOutsideCustomLimits(0)) {
    GAttributeView settings = Context()->SettingsView();
    (void)settings.SetValue(attr::kPaperSize, Context()->GetDefaultMediaForLocale());
    (void)settings.SetValue(attr::kFitToOtherSizeChoice, 0);
  }
  return GValueFeature::SetValue(value);
}
