/*
 * Shows one of two resource texts, depending on whether the current colour mode is automatic, and
 * refreshes it only when forced or after a change.
 */
#include "ui/controls/color/GTintoraStatusWrapper.h"

#include "platform/windows/User32.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GTintoraStatusWrapper::kStatus, -1}, {0, 0}};
constexpr uint32_t kMaxText = 128;

}  // namespace

GTintoraStatusWrapper::GTintoraStatusWrapper(std::unique_ptr<GColorModeFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

void GTintoraStatusWrapper::ShowValue(int force) {
  auto& mode = static_cast<GColorModeFeature&>(*Feature());
  if (force == 0 && mode.HasChanged() == 0) return;
  OLWString text;
  (void)LoadResString(GColorModeFeature::IsAutomatic(mode.GetMode()) ? kAutomaticText : kCustomText, text);
  // Limits the line to 128 characters: a text of 200 loses its last 72.
  if (text.Length() > kMaxText) text = OLWString(text.Data(), kMaxText);
  (void)SetDlgItemTextW(DialogWindow(), kStatus, text.Data());
}
