/*
 * Drives a group of dialog controls for the feature behind it. Attach stores the dialog and clears
 * the cached states, so it has to come before calls that look up controls. Refresh runs the
 * subclass's UpdateState before its ShowValue. SetAvailability turns a feature state into ShowAll
 * and EnableAll, which record the group state and then go through the controls one by one.
 */
#include "ui/wrappers/GControlWrapper.h"

#include "platform/windows/User32.h"
#include "ui/context/UIMessages.h"
#include "ui/utilities/MessageBoxes.h"

namespace {

std::vector<GControlHelpEntry> CopyHelpMap(const GControlHelpEntry* map) {
  std::vector<GControlHelpEntry> copy;
  // A null map copies as the terminator alone, so ControlCount, which is the size less one, gives
  // 0 instead of wrapping.
  for (; map != nullptr && map->controlId != 0; ++map) copy.push_back(*map);
  copy.push_back({0, 0});
  return copy;
}

}  // namespace

GControlWrapper::GControlWrapper(std::unique_ptr<GFeature> feature, const GControlHelpEntry* helpMap)
    : helpMap_(CopyHelpMap(helpMap)), feature_(std::move(feature)) {}

GControlWrapper::~GControlWrapper() = default;

void GControlWrapper::Refresh(int force) {
  UpdateState();
  ShowValue(force);
}

int GControlWrapper::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return 0;
  // Stored before the call because OnCommand takes no parameters and reads it through
  // CurrentCommand.
  command_ = wParam;
  OnCommand();
  return 1;
}

HWND GControlWrapper::Control(uint16_t index) const { return GetDlgItem(dialog_, ControlId(index)); }

int GControlWrapper::OwnsWindow(HWND window) const {
  for (uint16_t i = 0; i < ControlCount(); ++i) {
    // GetDlgItem answers null for a missing control, so without the null test a null window would
    // match it.
    if (window != nullptr && Control(i) == window) return 1;
  }
  return 0;
}

int GControlWrapper::OwnsControlId(int32_t id) const {
  for (uint16_t i = 0; i < ControlCount(); ++i) {
    if (ControlId(i) == static_cast<uint16_t>(id)) return 1;
  }
  return 0;
}

void GControlWrapper::SetAvailability(int16_t state) {
  switch (state) {
    case GFeature::kAvailable:
      ShowAll(1);
      EnableAll(1);
      break;
    case GFeature::kDisabled:
      ShowAll(1);
      EnableAll(0);
      break;
    case GFeature::kHidden:
      ShowAll(0);
      EnableAll(0);
      break;
    default:
      break;
  }
}

void GControlWrapper::EnableAll(int enable) {
  if (enabledValid_ && enable == enabled_) return;
  // Recorded before the loop because EnableControl tests enabled_: set later, a change from 0 to 1
  // would enable nothing.
  enabledValid_ = true;
  enabled_ = enable;
  for (uint16_t i = 0; i < ControlCount(); ++i) EnableControl(i, enable);
}

void GControlWrapper::EnableControl(uint16_t index, int enable) {
  constexpr int kNoPermission = 1;
  if (feature_ != nullptr && (feature_->GetAccessFlags() & kNoPermission) != 0) enable = 0;
  // A group disabled as a whole never has single controls enabled.
  if (enable == 0 || enabled_ == 1) EnableWindow(Control(index), enable != 0 ? TRUE : FALSE);
}

void GControlWrapper::ShowAll(int show) {
  if (shownValid_ && show == shown_) return;
  shownValid_ = true;
  shown_ = show;
  for (uint16_t i = 0; i < ControlCount(); ++i) ShowControl(i, show);
}

void GControlWrapper::ShowControl(uint16_t index, int show) {
  if (show == 0 || shown_ == 1) ShowWindow(Control(index), show == 1 ? SW_SHOW : SW_HIDE);
}

void GControlWrapper::ResetCachedStates() {
  // The cleared valid flags let the first ShowAll and EnableAll after an attach reach the new
  // dialog's controls, even when the state asked for equals these defaults.
  shown_ = 1;
  enabled_ = 1;
  shownValid_ = false;
  enabledValid_ = false;
}

void GControlWrapper::Attach(HWND dialog) {
  dialog_ = dialog;
  ResetCachedStates();
  OnAttach();
}

uint16_t GControlWrapper::ControlId(uint16_t index) const {
  return static_cast<uint16_t>(helpMap_.at(index).controlId);
}

int GControlWrapper::ShowMessage(HWND owner, const OLWString& text, const OLWString& caption, UINT type) {
  return ShowMessageBox(owner, text, caption, type);
}
