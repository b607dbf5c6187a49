/*
 * Ties one check box to a three-valued attribute: a tick stores 1, no tick stores 0, and with no
 * watermark name selected 2 is stored whatever the box shows.
 */
#include "ui/controls/watermarks/GWMFirstPageWrapper.h"

#include "platform/windows/User32.h"
#include "ui/context/GUIContext.h"

namespace {

constexpr GControlHelpEntry kHelpMap[] = {{GWMFirstPageWrapper::kCheckBox, 503}, {0, 0}};

}  // namespace

GWMFirstPageWrapper::GWMFirstPageWrapper(std::unique_ptr<GWMFirstPageFeature> feature)
    : GControlWrapper(std::move(feature), kHelpMap) {}

bool GWMFirstPageWrapper::WatermarkChosen() const {
  OLCString name;
  (void)Pages().Context()->SettingsView().GetString(attr::kSelectedWatermarkName, name);
  return name.Length() != 0;
}

void GWMFirstPageWrapper::ShowValue(int force) {
  // The value 2 shows as unticked, just as 0 does.
  if (force == 0 && Pages().HasChanged() == 0) return;
  const bool firstOnly = Pages().GetValue() == GWMFirstPageFeature::kFirstPageOnly;
  (void)CheckDlgButton(DialogWindow(), kCheckBox, firstOnly ? BST_CHECKED : BST_UNCHECKED);
}

void GWMFirstPageWrapper::OnCommand() {
  if (!WatermarkChosen()) {
    (void)Pages().SetValue(GWMFirstPageFeature::kNoPage);
    return;
  }
  const bool checked = IsDlgButtonChecked(DialogWindow(), kCheckBox) == BST_CHECKED;
  (void)Pages().SetValue(checked ? GWMFirstPageFeature::kFirstPageOnly : GWMFirstPageFeature::kEveryPage);
}

void GWMFirstPageWrapper::UpdateState() {
  if (WatermarkChosen()) {
    // Forced, because the branch below clears the box without touching the attribute; an unforced
    // call would see no change and leave the tick missing once a watermark is chosen again.
    ShowValue(1);
    SetAvailability(GFeature::kAvailable);
    return;
  }
  (void)CheckDlgButton(DialogWindow(), kCheckBox, BST_UNCHECKED);
  SetAvailability(GFeature::kDisabled);
}
