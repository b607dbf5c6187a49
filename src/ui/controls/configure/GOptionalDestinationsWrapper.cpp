/*
 * Runs two linked drop-downs, one for the accessory and one for its mode. OnAttach fills both;
 * after that a selection is passed to the feature, and ShowValue reads the feature back, refills
 * the modes and selects the current entries. The accessory list is kept in offered_, whose
 * positions serve as item data, while a mode's item data is its configuration number.
 */
#include "ui/controls/configure/GOptionalDestinationsWrapper.h"

#include "platform/windows/User32.h"

namespace {

constexpr GControlHelpEntry kOptionalDestinationsHelp[] = {{GOptionalDestinationsWrapper::kAccessoryCombo, 602},
                                                           {GOptionalDestinationsWrapper::kModeLabel, 603},
                                                           {GOptionalDestinationsWrapper::kModeCombo, 603},
                                                           {0, 0}};
// Indices of the help map's controls.
constexpr uint16_t kDestinationModeLabelIndex = 1;
constexpr uint16_t kDestinationModeComboIndex = 2;
// Chosen when the mode list has no selection.
constexpr int16_t kModeWithoutSelection = 2;
// The configuration whose presence lets the user choose the mode.
constexpr int16_t kChoosableModeConfiguration = 2;
constexpr int16_t kModesFollowPrinter = 2;

}  // namespace

GOptionalDestinationsWrapper::GOptionalDestinationsWrapper(std::unique_ptr<GOptionalDestinationsFeature> feature)
    : GControlWrapper(std::move(feature), kOptionalDestinationsHelp) {}

// The item data of an accessory is its place in the offered list.
void GOptionalDestinationsWrapper::OnAttach() {
  // Writing the present name back brings the stored mode in line with the accessory's selected
  // configuration and reloads the maps before the lists are filled.
  Destinations().SetAccessoryName(Destinations().CurrentName());
  accessories_.Attach(DialogWindow(), kAccessoryCombo);
  (void)accessories_.ResetContent();
  // The vector must keep its order for as long as the combo holds these items, since they refer to
  // it by position.
  offered_ = Destinations().OfferedAccessories();
  for (size_t i = 0; i < offered_.size(); ++i) (void)accessories_.AddItem(offered_[i].text, static_cast<int32_t>(i));
  modes_.Attach(DialogWindow(), kModeCombo);
  FillModes();
}

void GOptionalDestinationsWrapper::FillModes() {
  (void)modes_.ResetContent();
  for (const GOptionalDestinationsFeature::Mode& mode : Destinations().OfferedModes()) {
    (void)modes_.AddItem(mode.text, mode.number);
  }
}

int GOptionalDestinationsWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || HIWORD(wParam) != CBN_SELCHANGE) return 0;
  if (LOWORD(wParam) == kAccessoryCombo) {
    OnCommand();
    return 1;
  }
  if (LOWORD(wParam) == kModeCombo) {
    OnModeChosen();
    return 1;
  }
  return 0;
}

void GOptionalDestinationsWrapper::OnCommand() {
  const int32_t index = accessories_.SelectedData();
  // An index outside the list, as when nothing is selected, counts as no accessory.
  const bool valid = index >= 0 && static_cast<size_t>(index) < offered_.size();
  Destinations().SetAccessoryName(valid ? offered_[static_cast<size_t>(index)].name : OLCString(""));
}

void GOptionalDestinationsWrapper::OnModeChosen() {
  const int32_t mode = modes_.SelectedData();
  // SetMode checks the number again, so the substitute 2 has no effect on an accessory that lacks
  // configuration 2.
  Destinations().SetMode(mode == -1 ? kModeWithoutSelection : static_cast<int16_t>(mode));
}

void GOptionalDestinationsWrapper::ShowValue(int force) {
  if (force == 0 && Destinations().HasChanged() == 0) return;
  const OLCString current = Destinations().CurrentName();
  // The value -1 ends the search at the first match and, if no name matches, clears the selection.
  // The position found is also used as the combo's position, which relies on the items standing in
  // the order they were added.
  int16_t selected = -1;
  for (size_t i = 0; i < offered_.size() && selected == -1; ++i) {
    if (offered_[i].name == current) selected = static_cast<int16_t>(i);
  }
  (void)accessories_.SetCurSel(selected);
  // The modes depend on the accessory, so they are refilled before the current one is selected.
  FillModes();
  (void)modes_.SelectByData(Destinations().CurrentMode());
  // Both conditions are needed: an accessory with configurations 1 and 3 only keeps the label and
  // the list disabled.
  const bool choosable = Destinations().HasConfiguration(kChoosableModeConfiguration) &&
                         Destinations().AutoConfigState() != kModesFollowPrinter;
  EnableControl(kDestinationModeLabelIndex, choosable ? 1 : 0);
  EnableControl(kDestinationModeComboIndex, choosable ? 1 : 0);
}

void GOptionalDestinationsWrapper::UpdateState() {
  SetAvailability(Destinations().GetState());
  // This comes after SetAvailability so that it has the last word on the mode list: with no
  // configuration or a single one there is nothing to choose.
  if (Destinations().ConfigurationCount() < 2) EnableControl(kDestinationModeComboIndex, 0);
}
