/*
 * Gives the conflict rules their access to settings, device values and UI state, and their dialogs
 * with the user. Access goes through views fetched afresh from the context on each call, so a rule
 * keeps no pointer into the settings tree. Recorded writes made during Apply queue their ids for
 * the next round. ConfirmConflict and RefuseChange may undo the whole change, after which values a
 * rule read earlier are out of date.
 */
#include "ui/context/GConstraintRule.h"

#include <algorithm>
#include <memory>

#include "model/attributes/AttributeIds.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "platform/system/MessageBox.h"
#include "ui/context/GUIContext.h"
#include "ui/context/UIMessages.h"
#include "ui/utilities/MessageBoxes.h"

namespace {
// "Incompatible Options", the caption of every conflict question.
constexpr uint16_t kConflictCaptionId = 5100;
}  // namespace

// Several rules can call this for one state and the highest value stands: with 1 stored, n = 2
// writes 2, while a stored 3 is left alone.
void GConstraintRule::RaiseStateToAtLeast(const int32_t& id, int16_t n) {
  GAttributeView state = context_->StateView();
  int current = 0;
  if (state.GetValue(id, &current) == 0) {
    (void)state.AddValue(n, id);
  } else if (current < n) {
    (void)state.SetValue(id, n);
  }
}

// A value that is already 0 is left unrecorded by SetValue, so repeated clearing does not keep the
// propagation going.
void GConstraintRule::ClearState(const int32_t& id) {
  GAttributeView state = context_->StateView();
  if (state.Exists(id) != 0) {
    (void)state.SetValue(id, 0);
  } else {
    (void)state.AddValue(0, id);
  }
}

int GConstraintRule::ListContains(const int16_t& id) {
  MPersistentObject* locked = context_->SettingsView().FindComposite(attr::kLockedFeatures);
  if (locked == nullptr) return 0;
  std::unique_ptr<MCountedPtrIterator> entries(locked->NewIterator());
  while (entries != nullptr && entries->Advance()) {
    const auto* value = dynamic_cast<const GValueAttribute*>(entries->Current());
    // The class id must match exactly, because dynamic_cast would also accept classes derived from
    // GValueAttribute.
    if (value != nullptr && value->ClassId() == GValueAttribute::kClassId && value->Value() == id) return 1;
  }
  return 0;
}

bool GConstraintRule::ConfirmConflict(uint16_t messageId) {
  if (context_->IsForcedPropagation()) return true;
  const HINSTANCE module = context_->ResourceModule();
  const int answer = ShowMessageBox(context_->OwnerWindow(), ui::LoadUIString(module, messageId),
                                    ui::LoadUIString(module, kConflictCaptionId), MB_OKCANCEL | MB_ICONINFORMATION);
  // Anything but IDCANCEL counts as consent. After false the caller must not write its resolving
  // value, since the change it belonged to has been rolled back.
  if (answer != IDCANCEL) return true;
  context_->UndoChanges();
  return false;
}

bool GConstraintRule::RefuseChange(uint16_t messageId) {
  if (context_->IsForcedPropagation()) return false;
  const HINSTANCE module = context_->ResourceModule();
  (void)ShowMessageBox(context_->OwnerWindow(), ui::LoadUIString(module, messageId),
                       ui::LoadUIString(module, kConflictCaptionId), MB_OK | MB_ICONINFORMATION);
  // UndoChanges also empties the list of pending ids, so the refused change does not reach the
  // next round.
  context_->UndoChanges();
  return true;
}

// Falls back only when the value is missing; a stored 0 is returned as 0.
int16_t GConstraintRule::Setting(const int32_t& id, int16_t fallback) const {
  int value = 0;
  return context_->SettingsView().GetValue(id, &value) != 0 ? static_cast<int16_t>(value) : fallback;
}

int16_t GConstraintRule::DeviceValue(const int32_t& id) const {
  int value = 0;
  (void)context_->DeviceView().GetValue(id, &value);
  return static_cast<int16_t>(value);
}

OLCString GConstraintRule::SettingText(const int32_t& id) const {
  OLCString text;
  (void)context_->SettingsView().GetString(id, text);
  return text;
}

void GConstraintRule::SetSetting(const int32_t& id, int16_t value) { (void)context_->SettingsView().SetValue(id, value); }

void GConstraintRule::SetSettingText(const int32_t& id, const OLCString& text) {
  (void)context_->SettingsView().SetString(id, text);
}

int16_t GConstraintRule::StateValue(const int32_t& id) const {
  int value = 0;
  (void)context_->StateView().GetValue(id, &value);
  return static_cast<int16_t>(value);
}

void GConstraintRule::WriteState(const int32_t& id, int16_t value) { (void)context_->StateView().SetValue(id, value); }

int16_t GConstraintRule::PrintedPaperSize() const {
  // A missing fit choice reads as 0 and so selects the plain paper size.
  return Setting(attr::kFitToOtherSizeChoice) != 0 ? Setting(attr::kTargetSizeChoice) : Setting(attr::kPaperSize);
}

// One match among `ids` is enough, and a nonzero `force` passes even with an empty change list.
bool GConstraintRule::Touches(const GChangeList& changes, int force, std::initializer_list<int32_t> ids) {
  return force != 0 || std::any_of(ids.begin(), ids.end(), [&](int32_t id) { return Contains(changes, id); });
}

bool GConstraintRule::Contains(const GChangeList& changes, int32_t id) {
  return std::find(changes.begin(), changes.end(), id) != changes.end();
}
