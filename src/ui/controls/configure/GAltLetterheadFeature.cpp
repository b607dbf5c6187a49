/*
 * Binds the letterhead mode to its setting; asking for its state also puts the tip's explanation
 * into the state view.
 */
#include "ui/controls/configure/GAltLetterheadFeature.h"

#include "model/attributes/AttributeIds.h"
#include "ui/context/GUIContext.h"

GAltLetterheadFeature::GAltLetterheadFeature(GUIContext* context)
    : GValueFeature(context, attr::kAlternativeLetterheadMode) {}

int16_t GAltLetterheadFeature::GetState() {
  (void)Context()->StateView().SetValue(kTipReason, kExplanation);
  return kAvailable;
}
