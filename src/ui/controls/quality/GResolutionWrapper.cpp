/*
 * Fills a combo box with the device's resolutions and keeps it in step with the resolution
 * feature. Each item carries its code as item data, so showing a value and reading the user's
 * choice both go by code and never by text or position.
 */
#include "ui/controls/quality/GResolutionWrapper.h"

#include "platform/windows/User32.h"
#include "ui/utilities/ResourceModule.h"
#include "ui/wrappers/FeatureStringIds.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GResolutionWrapper::kLabel, 326}, {GResolutionWrapper::kList, 326}, {0, 0}};

}  // namespace

GResolutionWrapper::GResolutionWrapper(std::unique_ptr<GResolutionFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

void GResolutionWrapper::Fill() {
  (void)list_.ResetContent();
  for (int16_t code : Resolution().Choices()) {
    OLWString text;
    const uint16_t stringId = ui::ResolutionStringId(code);
    // A code without a string id, or whose string fails to load, gets no item.
    if (stringId != ui::kNoStringId && LoadResString(stringId, text) != 0) (void)list_.AddItem(text, code);
  }
}

void GResolutionWrapper::OnAttach() {
  list_.Attach(DialogWindow(), kList);
  Fill();
}

void GResolutionWrapper::ShowValue(int) {
  const int16_t value = Resolution().GetValue();
  Fill();
  (void)list_.SelectByData(value);
}

void GResolutionWrapper::OnCommand() { (void)Resolution().SetValue(static_cast<int16_t>(list_.SelectedData())); }

int GResolutionWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kList) {
    // Other notifications of the list end here with 0 and do not reach the base.
    if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
    OnCommand();
    return 1;
  }
  return GControlWrapper::OnMessage(message, wParam, lParam);
}

void GResolutionWrapper::UpdateState() { SetAvailability(Resolution().GetState()); }
