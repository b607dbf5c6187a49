/*
 * Lays out the page's two frames anew on each state update, passing the dialog and the accessory
 * flag to DocumentOptionsLayout; it shows no value and takes no command of its own.
 */
#include "ui/controls/finishing/GDocumentOptionsBoxWrapper.h"

#include "ui/controls/finishing/DocumentOptionsLayout.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {
    {GDocumentOptionsBoxWrapper::kDocumentOptions, -1}, {GDocumentOptionsBoxWrapper::kPrintQuality, -1}, {0, 0}};

}  // namespace

GDocumentOptionsBoxWrapper::GDocumentOptionsBoxWrapper(std::unique_ptr<GDocumentOptionsBoxFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

void GDocumentOptionsBoxWrapper::UpdateState() {
  DocumentOptionsLayout::Arrange(DialogWindow(),
                                 static_cast<const GDocumentOptionsBoxFeature&>(*Feature()).AccessoryInstalled());
}
