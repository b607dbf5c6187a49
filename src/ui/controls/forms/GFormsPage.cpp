/*
 * Adds a single group to the forms property page: a tray link wrapper that takes over its feature,
 * with help topics for its four controls.
 */
#include "ui/controls/forms/GFormsPage.h"

#include <memory>

#include "ui/controls/forms/GFormToTrayLinkWrapper.h"
#include "ui/dialogs/GPropertyPage.h"

namespace {

constexpr GControlHelpEntry kFormsHelp[] = {{12003, 701}, {12006, 702}, {12008, 703}, {12009, 704}, {0, 0}};

}  // namespace

void GFormsPage::AddGroups(GPropertyPage& page, GUIContext& context, const GUIData&) {
  page.AddWrapper(
      std::make_unique<GFormToTrayLinkWrapper>(std::make_unique<GFormToTrayLinkFeature>(&context), kFormsHelp));
}
