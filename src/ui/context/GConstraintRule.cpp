#include "ui/context/GConstraintRule.h"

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

void GConstraintRule::RaiseStateToAtLeast(const int32_t& id, int16_t n) {
  GAttributeView state = context_->StateView();
  int current = 0;
  if (state.GetValue(id, &current) == 0) {
    (void)state.AddValue(n, id);
  } else if (current < n) {
    (void)state.SetValue(id, n);
  }
}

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
    if (value != nullptr && value->ClassId() == GValueAttribute::kClassId && value->Value() == id) return 1;
  }
  return 0;
}

bool GConstraintRule::ConfirmConflict(uint16_t messageId) {
  if (context_->IsForcedPropagation()) return true;
  const HINSTANCE module = context_->ResourceModule();
  const int answer = ShowMessageBox(context_->OwnerWindow(), ui::LoadUIString(module, messageId),
                                    ui::LoadUIString(module, kConflictCaptionId), MB_OKCANCEL | MB_ICONINFORMATION);
  if (answer != IDCANCEL) return true;
  context_->UndoChanges();
  return false;
}
