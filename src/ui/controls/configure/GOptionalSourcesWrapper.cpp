/*
 * Fills a drop-down with the accessories on offer and carries the selection between it and the
 * feature. OnAttach must run first, because ShowValue and OnCommand both depend on the list it
 * stores.
 */
#include "ui/controls/configure/GOptionalSourcesWrapper.h"

#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kOptionalSourcesHelp[] = {
    {GOptionalSourcesWrapper::kCombo, 604}, {GOptionalSourcesWrapper::kLabel, -1}, {0, 0}};

}  // namespace

GOptionalSourcesWrapper::GOptionalSourcesWrapper(std::unique_ptr<GOptionalSourcesFeature> feature)
    : GControlWrapper(std::move(feature), kOptionalSourcesHelp) {}

int GOptionalSourcesWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  // Only a changed selection in this combo is handled; other messages return 0.
  if (message != WM_COMMAND || LOWORD(wParam) != kCombo || HIWORD(wParam) != CBN_SELCHANGE) return 0;
  OnCommand();
  return 1;
}

// The item data is the accessory's place in the offered list.
void GOptionalSourcesWrapper::OnAttach() {
  combo_.Attach(DialogWindow(), kCombo);
  (void)combo_.ResetContent();
  offered_ = Sources().OfferedAccessories();
  for (size_t i = 0; i < offered_.size(); ++i) (void)combo_.AddItem(offered_[i].text, static_cast<int32_t>(i));
}

void GOptionalSourcesWrapper::ShowValue(int force) {
  if (force == 0 && Sources().HasChanged() == 0) return;
  const OLCString current = Sources().CurrentName();
  // The entry is selected by its item data, so the combo may order its items differently from the
  // list. A stored name that is not on offer leaves nothing selected.
  for (size_t i = 0; i < offered_.size(); ++i) {
    if (offered_[i].name == current) {
      (void)combo_.SelectByData(static_cast<int32_t>(i));
      return;
    }
  }
  (void)combo_.SetCurSel(-1);
}

void GOptionalSourcesWrapper::OnCommand() {
  const int32_t index = combo_.SelectedData();
  // An index outside the list is taken as no accessory, not as an error.
  const bool valid = index >= 0 && static_cast<size_t>(index) < offered_.size();
  Sources().SetName(valid ? offered_[static_cast<size_t>(index)].name : OLCString(""));
}
