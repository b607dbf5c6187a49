/*
 * Opens the About box when its button is clicked, then puts the focus back on the control.
 */
#include "ui/about/GAboutButtonWrapper.h"

#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GAboutButtonWrapper::kButton, 105}, {0, 0}};

}  // namespace

GAboutButtonWrapper::GAboutButtonWrapper(std::unique_ptr<GAboutFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

void GAboutButtonWrapper::OnCommand() {
  // The high word holds the notification code; anything but a click is ignored.
  if (HIWORD(CurrentCommand()) != BN_CLICKED) return;
  (void)static_cast<GAboutFeature*>(Feature())->ShowAboutBox(DialogWindow(), GAboutFeature::kDialogId);
  (void)SetFocus(Control(0));
}
