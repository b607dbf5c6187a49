/*
 * Shows one of two resource texts, chosen by whether the mode feature reports its best mode; the
 * line takes no input.
 */
#include "ui/controls/quality/GPrintQualityStatusWrapper.h"

#include "platform/windows/User32.h"
#include "ui/utilities/ResourceModule.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GPrintQualityStatusWrapper::kStatus, -1}, {0, 0}};
constexpr UINT kDefaultText = 11903;
constexpr UINT kCustomText = 11908;
constexpr uint32_t kMaxLength = 128;

}  // namespace

GPrintQualityStatusWrapper::GPrintQualityStatusWrapper(std::unique_ptr<GPrintQualityModeFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

void GPrintQualityStatusWrapper::ShowValue(int force) {
  // A forced call writes the text even when the mode is unchanged.
  if (force == 0 && Mode().HasChanged() == 0) return;
  OLWString text;
  (void)LoadResString(Mode().GetMode() != GPrintQualityModeFeature::kBest ? kCustomText : kDefaultText, text);
  // Cuts a longer text to its first 128 characters.
  if (text.Length() > kMaxLength) text = OLWString(text.Data(), kMaxLength);
  (void)SetDlgItemTextW(DialogWindow(), kStatus, text.Data());
}
