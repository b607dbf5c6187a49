#pragma once
// Small edits of settings trees that the job driver makes while it builds states: copies
// put in place of the attribute of the same id, or added when there is none (values are
// set through AttributeAccess::SetOrAddValue).

#include <cstdint>

#include "model/attributes/AttributeAccess.h"

class GState;
class MPersistentObject;

namespace driver::job {

// Deletes the tree's own child of the object's id, then adds the object (the tree takes it).
void PutInPlace(MPersistentObject& tree, MPersistentObject* object);
// Puts a copy of the source's attribute of the id into the tree; nothing when the source
// has none.
void PutCopy(MPersistentObject& tree, MPersistentObject* source, int32_t id);

// A new state of the id holding copies of the children of the settings (a state or a
// plain composite; null gives an empty state).
[[nodiscard]] GState* NewStateFrom(MPersistentObject* settings, int32_t id);

}  // namespace driver::job
