/*
 * Copies attributes from one settings tree into another. PutCopy looks an attribute up in the
 * source and hands a deep copy to PutInPlace, which swaps it for the target's direct child of that
 * id. NewStateFrom copies every child into a fresh state instead.
 */
#include "driver/job/JobSettingsEdit.h"

#include <memory>

#include "model/attributes/AttributeAccess.h"
#include "model/attributes/GState.h"
#include "model/attributes/GValueAttribute.h"
#include "model/core/MCountedPtrIterator.h"
#include "model/core/MPersistentObject.h"

namespace driver::job {

namespace {

// The tree's own child of the id (not a deeper one), or null.
MPersistentObject* DirectChild(MPersistentObject& tree, int32_t id) {
  std::unique_ptr<MCountedPtrIterator> children(tree.NewIterator());
  while (children && children->Advance()) {
    if (children->Current() != nullptr && children->Current()->Id() == id) return children->Current();
  }
  return nullptr;
}

}  // namespace

void PutInPlace(MPersistentObject& tree, MPersistentObject* object) {
  if (object == nullptr) return;
  // The old child leaves before the new one is added, so the new one takes over the id; whatever
  // Remove hands back is deleted here.
  if (MPersistentObject* old = DirectChild(tree, object->Id())) std::unique_ptr<MPersistentObject>(tree.Remove(old)).reset();
  tree.Add(object);
}

void PutCopy(MPersistentObject& tree, MPersistentObject* source, int32_t id) {
  MPersistentObject* found = source == nullptr ? nullptr : source->FindById(id);
  if (found != nullptr) PutInPlace(tree, found->DeepCopy());
}

GState* NewStateFrom(MPersistentObject* settings, int32_t id) {
  auto state = std::make_unique<GState>(id);
  if (settings != nullptr) {
    std::unique_ptr<MCountedPtrIterator> children(settings->NewIterator());
    while (children && children->Advance()) {
      // Deep copies keep the new state independent of the settings it was built from.
      if (MPersistentObject* child = children->Current()) state->Add(child->DeepCopy());
    }
  }
  return state.release();
}

}  // namespace driver::job
