#pragma once
// The trees the Configure tab and More Configuration Options read and edit: children of
// a composite by type, the optional paper-handling accessories of the device's bin pool,
// and edits of a settings composite recorded so the sheet can undo them.

#include <cstdint>
#include <memory>
#include <vector>

#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentObject.h"
#include "ol/strings/OLCString.h"
#include "ui/context/GUIContext.h"

class GPaperHandlingDevice;

namespace configure {

// Calls `visit` with every direct child of the composite that is a T, in order.
template <class T, class Visit>
void ForEachChildOf(MPersistentObject* composite, Visit visit) {
  std::unique_ptr<MCountedPtrIterator> children(composite != nullptr ? composite->NewIterator() : nullptr);
  while (children != nullptr && children->Advance()) {
    if (auto* child = dynamic_cast<T*>(children->Current()); child != nullptr) visit(*child);
  }
}

// The optional accessories of the device's bin pool of this device type, in pool order.
std::vector<GPaperHandlingDevice*> OptionalAccessories(GUIContext& context, int32_t deviceType);
// The first accessory of the device's bin pool with this name, or null.
GPaperHandlingDevice* FindAccessory(GUIContext& context, const OLCString& name);

// The configuration update state (AutoConfigState) of the settings, else of the device's
// configuration; 0 when neither holds one.
int16_t AutoConfigState(GUIContext& context);

// Replaces the settings composite of this id by a copy that `edit` changed, recording the
// change first; nothing when there is no such composite or `edit` answers false.
template <class Edit>
bool EditSettingsComposite(GUIContext& context, int32_t id, Edit edit) {
  GAttributeView settings = context.SettingsView();
  MPersistentObject* current = settings.FindComposite(id);
  if (current == nullptr) return false;
  const std::unique_ptr<MPersistentObject> copy(settings.CopyAttribute(id));
  if (copy == nullptr || !edit(*copy)) return false;
  (void)settings.NoteChange(*current, {});
  return settings.ReplaceAttribute(id, *copy);
}

}  // namespace configure
