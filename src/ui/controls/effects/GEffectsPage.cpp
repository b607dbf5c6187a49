/*
 * Hands a property page its three wrappers, each built around a new feature on the same context.
 * Ownership moves along with the pointers, feature into wrapper and wrapper into page, so nothing
 * is kept here.
 */
#include "ui/controls/effects/GEffectsPage.h"

#include <memory>

#include "ui/controls/effects/GBitmapHeadingWrapper.h"
#include "ui/controls/effects/GFitToLetterWrapper.h"
#include "ui/controls/effects/GScalePercentWrapper.h"
#include "ui/dialogs/GPropertyPage.h"

void GEffectsPage::AddGroups(GPropertyPage& page, GUIContext& context, const GUIData&) {
  page.AddWrapper(std::make_unique<GBitmapHeadingWrapper>(std::make_unique<GFeature>(&context)));
  page.AddWrapper(std::make_unique<GScalePercentWrapper>(std::make_unique<GScalePercentFeature>(&context)));
  page.AddWrapper(std::make_unique<GFitToLetterWrapper>(std::make_unique<GScaleToFitFeature>(&context)));
}
