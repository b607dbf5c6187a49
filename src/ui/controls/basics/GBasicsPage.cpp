/*
 * Gives the page its copies and orientation wrappers; each is moved in together with its own
 * feature, and both features work on the same context.
 */
#include "ui/controls/basics/GBasicsPage.h"

#include <memory>

#include "ui/controls/basics/GCopiesWrapper.h"
#include "ui/controls/basics/GOrientationWrapper.h"
#include "ui/dialogs/GPropertyPage.h"

void GBasicsPage::AddGroups(GPropertyPage& page, GUIContext& context, const GUIData&) {
  page.AddWrapper(std::make_unique<GCopiesWrapper>(std::make_unique<GCopiesFeature>(&context)));
  page.AddWrapper(std::make_unique<GOrientationWrapper>(std::make_unique<GOrientationFeature>(&context)));
}
